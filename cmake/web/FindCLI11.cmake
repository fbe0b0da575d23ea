# Web build: the target comes from cmake/HrWeb.cmakeCLI11.
set(CLI11_FOUND TRUE)
