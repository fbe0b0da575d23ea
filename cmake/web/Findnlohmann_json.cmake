# Web build: the target comes from cmake/HrWeb.cmakenlohmann_json.
set(nlohmann_json_FOUND TRUE)
