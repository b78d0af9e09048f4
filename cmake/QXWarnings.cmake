# Warnings for the project's own targets (third-party headers come in as SYSTEM).
set(QX_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
if(QX_WERROR)
  list(APPEND QX_WARNING_FLAGS -Werror)
endif()
