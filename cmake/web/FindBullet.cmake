# Web build: Bullet's targets and BULLET_INCLUDE_DIRS come from cmake/HrWeb.cmake.
set(Bullet_FOUND TRUE)
set(BULLET_FOUND TRUE)
