# The web build's two programs, from src/app's hr_app:
#   horse-ride-node.js  the headless program under node, with the real file
#                       system (scenario runs of the web build's code)
#   site/               the page: horse-ride.js/.wasm/.data, index.html, the
#                       settings file, manifest, icons and service worker
target_link_libraries(hr_app PUBLIC hr_web)

add_executable(horse-ride-node ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_link_libraries(horse-ride-node PRIVATE hr_app)
set_target_properties(horse-ride-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                      SUFFIX ".js")
target_link_options(horse-ride-node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                    -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576)

set(HR_SITE ${CMAKE_BINARY_DIR}/site)
set(HR_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
add_executable(horse-ride-web ${CMAKE_SOURCE_DIR}/src/app/WebMain.cpp)
target_link_libraries(horse-ride-web PRIVATE hr_app)
set_target_properties(horse-ride-web PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HR_SITE}
                      OUTPUT_NAME horse-ride SUFFIX ".js")
target_link_options(horse-ride-web PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  -sTOTAL_STACK=1048576 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','ccall']"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/courses@/assets/courses"
  "SHELL:--preload-file ${HR_FONT}@${HR_FONT}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/web/settings.toml@/web/settings.toml")
set_property(TARGET horse-ride-web APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/settings.toml)

# The page's own files, copied beside the program.
file(GLOB hr_site_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/site/*)
foreach(f ${hr_site_files})
  get_filename_component(name ${f} NAME)
  configure_file(${f} ${HR_SITE}/${name} COPYONLY)
endforeach()

# Icons and the service worker's list of files, made from the built page.
find_program(HR_NODE node REQUIRED)
add_custom_command(TARGET horse-ride-web POST_BUILD
  COMMAND ${HR_NODE} ${CMAKE_SOURCE_DIR}/tools/web/site.mjs ${HR_SITE} ${CMAKE_SOURCE_DIR}/web/sw.js
  VERBATIM)
set_property(TARGET horse-ride-web APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/tools/web/site.mjs)
