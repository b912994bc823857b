# The PDU codec's sources, shared by the library and the fuzzer build.
set(TAVREL_GSM_CODEC_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/concatenation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gsm_alphabet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sms_pdu.cpp
)
