# Writes the page's service worker (cmake -P): TEMPLATE with the build's name,
# made from the contents of every file of the page, and the list of those
# files for its cache.  SITE is the page's folder, FILES its files separated
# by "|", OUTPUT the service worker.
string(REPLACE "|" ";" FILES "${FILES}")
set(contents "")
set(names "'./'")
foreach(file ${FILES})
  file(SHA256 ${file} hash)
  string(APPEND contents ${hash})
  get_filename_component(name ${file} NAME)
  string(APPEND names ", '${name}'")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING ${build} 0 16 KEGEL_BUILD)
set(KEGEL_FILES ${names})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
