# The program's version, the same in every build: a recording names it, and
# a recording verifies on every build of the same version. Change it whenever
# a replay could come out differently.
set(ZIZUVU_VERSION 1.0.0)
