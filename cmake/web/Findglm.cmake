# Web build: the target comes from cmake/HrWeb.cmakeglm.
set(glm_FOUND TRUE)
