# SPDX-License-Identifier: GPL-3.0-or-later
# What each layer's files may include: the one table the build's check and its tests read.
#
# For each layer, from the lowest up:
#   BRINDLOW_LAYER_<layer>_RULE    the rule, as the refusal states it
#   BRINDLOW_LAYER_<layer>_QUOTED  what a quoted include may start with (a folder or one header)
#   BRINDLOW_LAYER_<layer>_ANGLE   which <> includes are allowed: STANDARD (the C++ standard
#                                  library alone), NO_QT (also the system's C and POSIX
#                                  headers) or ANY (Qt as well)
# A new library of a layer's folder is checked by the same rule without a change here.
set(BRINDLOW_LAYERS ledger storage forms ui app)
# The tree's folders of C++ code, which an include in <> reaches as well as one in quotes.
set(BRINDLOW_SOURCE_FOLDERS ${BRINDLOW_LAYERS} tests fuzz bench)

set(BRINDLOW_LAYER_ledger_RULE "ledger/ may include only the standard library")
set(BRINDLOW_LAYER_ledger_QUOTED ledger/)
set(BRINDLOW_LAYER_ledger_ANGLE STANDARD)

set(BRINDLOW_LAYER_storage_RULE "storage/ may include only ledger/, the standard library and POSIX")
set(BRINDLOW_LAYER_storage_QUOTED storage/ ledger/)
set(BRINDLOW_LAYER_storage_ANGLE NO_QT)

# forms/ converts text with ledger/'s Windows-1252 table, which is plain data.
set(BRINDLOW_LAYER_forms_RULE "forms/ may include only Qt, the standard library and ledger/Windows1252.h")
set(BRINDLOW_LAYER_forms_QUOTED forms/ ledger/Windows1252.h)
set(BRINDLOW_LAYER_forms_ANGLE ANY)

set(BRINDLOW_LAYER_ui_RULE "ui/ may include only ledger/, storage/, forms/, Qt and the standard library")
set(BRINDLOW_LAYER_ui_QUOTED ui/ ledger/ storage/ forms/)
set(BRINDLOW_LAYER_ui_ANGLE ANY)

# main makes the data folder the state is built on and shows the lock's messages.
set(BRINDLOW_LAYER_app_RULE "app/ may include only ui/, forms/, storage/DataFolder.h, storage/BudgetFile.h, Qt and the standard library")
set(BRINDLOW_LAYER_app_QUOTED app/ ui/ forms/ storage/DataFolder.h storage/BudgetFile.h)
set(BRINDLOW_LAYER_app_ANGLE ANY)
