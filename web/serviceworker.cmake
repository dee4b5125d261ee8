# Writes the page's service worker into SITE from TEMPLATE, with the FILES
# (comma-separated) it keeps and a cache name from their contents as this
# build wrote them.
# Run with cmake -P at every build; the worker changes only with the files.
string(REPLACE "," ";" names "${FILES}")
foreach(name IN LISTS names)
  file(SHA256 ${SITE}/${name} file_hash)
  string(APPEND hashes ${file_hash})
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 hash "${hashes}")
string(SUBSTRING ${hash} 0 16 QUELBOR_PAGE_HASH)
list(JOIN quoted ", " QUELBOR_PAGE_FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
