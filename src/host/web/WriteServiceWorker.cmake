# Writes SITE_DIR/service-worker.js from its template: the site's files to
# cache, and a version that is the hash of their contents, so that a site
# built anew replaces the cache of the old one.
#   cmake -DTEMPLATE=... -DSITE_DIR=... -DFILES=a,b,... -P WriteServiceWorker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE_DIR}/${file} hash)
  string(APPEND hashes ${hash})
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
# The template quotes the list's ends, so that it stays JavaScript.
list(JOIN FILES "', '" SITE_FILES)
configure_file(${TEMPLATE} ${SITE_DIR}/service-worker.js @ONLY)
