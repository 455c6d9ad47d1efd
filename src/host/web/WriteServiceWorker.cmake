# Writes SITE_DIR/service-worker.js from its template: the site's files to
# cache, and a version that is the hash of their contents, so that a site
# built anew replaces the cache of the old one.
#   cmake -DTEMPLATE=... -DSITE_DIR=... -DFILES=a,b,... -P WriteServiceWorker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(quoted "'./'")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE_DIR}/${file} hash)
  string(APPEND hashes ${hash})
  string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES ${quoted})
configure_file(${TEMPLATE} ${SITE_DIR}/service-worker.js @ONLY)
