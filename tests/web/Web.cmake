sm_add_tests(web LIBRERIE smweb PROVE sala)
add_executable(smweb_prova ${CMAKE_CURRENT_SOURCE_DIR}/web/prova.cpp)
target_link_libraries(smweb_prova PRIVATE smdata)
add_test(NAME tst_web_chromium
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/sala.py
          $<TARGET_FILE:smistaturni-web> $<TARGET_FILE:smweb_prova> ${CMAKE_BINARY_DIR}/schermate)
set_tests_properties(tst_web_chromium PROPERTIES TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8")
add_test(NAME tst_web_assalto
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/assalto.py $<TARGET_FILE:smistaturni-web>)
set_tests_properties(tst_web_assalto PROPERTIES TIMEOUT 300)
