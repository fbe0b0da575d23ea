# The web build (emcmake): header-only libraries from Debian's headers through
# a narrow include folder (all of /usr/include would shadow emscripten's own
# C library), Bullet from the Debian source built by tools/web/deps.sh, and the
# find modules in cmake/web/ that hand those to the modules' find_package calls.
set(HR_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Bullet built for the web by tools/web/deps.sh")
if(NOT EXISTS "${HR_WEB_DEPS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "no Bullet for the web in ${HR_WEB_DEPS}: run tools/web/deps.sh first")
endif()

set(HR_WEB_INCLUDE "${CMAKE_BINARY_DIR}/system-include")
file(MAKE_DIRECTORY "${HR_WEB_INCLUDE}")
foreach(dir nlohmann glm CLI toml++ stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing (see tools/deps.sh)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${HR_WEB_INCLUDE}/${dir}" SYMBOLIC)
endforeach()

function(hr_web_headers target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE "${HR_WEB_INCLUDE}")
endfunction()
hr_web_headers(nlohmann_json::nlohmann_json)
hr_web_headers(glm::glm)
hr_web_headers(CLI11::CLI11)
hr_web_headers(PkgConfig::TOMLPP)
hr_web_headers(PkgConfig::HR_STB)

foreach(lib LinearMath BulletCollision BulletDynamics)
  add_library(${lib} STATIC IMPORTED GLOBAL)
  set_target_properties(${lib} PROPERTIES IMPORTED_LOCATION "${HR_WEB_DEPS}/lib/lib${lib}.a")
endforeach()
set_property(TARGET BulletCollision PROPERTY INTERFACE_LINK_LIBRARIES LinearMath)
set_property(TARGET BulletDynamics PROPERTY INTERFACE_LINK_LIBRARIES BulletCollision)
set(BULLET_INCLUDE_DIRS "${HR_WEB_DEPS}/include/bullet")

list(PREPEND CMAKE_MODULE_PATH "${CMAKE_SOURCE_DIR}/cmake/web")

# Exceptions on (the default build of emscripten aborts at a throw); the
# experimental-coroutine warning is this libc++'s, not ours.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
