# Web build: the tests are not built for the web; nothing to find.
set(GTest_FOUND TRUE)
