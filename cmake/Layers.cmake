# The layers of docs/architecture.md as data, read by cmake/check_layers.cmake (the ctest test
# tarvik_layers). The check covers product code: every source outside tests/ and testing/
# folders, bench/, fuzz/ and tools/.

# FOLDER=ALLOWED,... : what the sources below FOLDER may include and what its targets may
# link, by the first part of the path. The longest FOLDER that a file's path starts with holds.
set(TARVIK_LAYERS
  "base=base"
  "platform=base,platform"
  "CrandleKit=base,CrandleKit"
  "RimvaleCore=base,CrandleKit,RimvaleCore"
  "TarvikCore=base,CrandleKit,RimvaleCore,TarvikCore"
  "rimvale-adapters=base,platform,CrandleKit,RimvaleCore,TarvikCore,rimvale-adapters"
  "mac-adapters=base,platform,CrandleKit,RimvaleCore,TarvikCore,rimvale-adapters,mac-adapters"
  "helper-tool=base,platform,CrandleKit,RimvaleCore,TarvikCore,rimvale-adapters,mac-adapters,helper-tool"
  "demo=base,platform,CrandleKit,RimvaleCore,TarvikCore,rimvale-adapters,mac-adapters,demo"
  "resources=base,platform,CrandleKit,RimvaleCore,TarvikCore,resources"
  "CrandleUI=base,platform,CrandleKit,CrandleUI"
  "CrandleUI/logic=base,CrandleKit,CrandleUI/logic"
  "Tarvik=base,platform,CrandleKit,RimvaleCore,TarvikCore,rimvale-adapters,mac-adapters,demo,resources,CrandleUI,Tarvik"
  # The model and the screens reach the Mac only through the model's Sources.
  "Tarvik/model=base,CrandleKit,RimvaleCore,TarvikCore,CrandleUI,Tarvik/model"
  "Tarvik/screens=base,CrandleKit,RimvaleCore,TarvikCore,CrandleUI,Tarvik/model,Tarvik/screens"
)

# Folders whose sources touch no machine: no Qt, no system headers.
set(TARVIK_LOGIC_LAYERS CrandleKit RimvaleCore TarvikCore CrandleUI/logic)
# The system headers (by the start of their name) that logic may not include.
set(TARVIK_SYSTEM_HEADERS
  "Q" "unistd.h" "fcntl.h" "sys/" "dirent.h" "poll.h" "signal.h" "pwd.h" "grp.h" "xcb/" "curl/"
  "sqlite3.h" "yara")

# FILE=FOLDER : a file that may reach one more folder than its own folder's rule allows, one
# of the edges the architecture names. Its target may link that folder's targets.
set(TARVIK_LAYER_EDGES
  "CrandleKit/config/owner_config.cc=platform"
  "CrandleKit/permissions/running_mac.h=platform"
  "CrandleKit/permissions/running_mac.cc=platform"
  "CrandleKit/permissions/full_disk_access.cc=platform"
  "CrandleKit/permissions/full_disk_access.cc=fcntl.h"
  # The kit's live forms for the family's tools, which have no adapter layer of their own.
  "CrandleKit/catalog/vaskel_catalog.cc=platform"
  "CrandleKit/store/json_file_store.cc=platform"
  "CrandleKit/store/plist_defaults.h=platform"
  "CrandleKit/store/plist_defaults.cc=platform"
  "CrandleKit/store/store_folders.cc=platform"
  "CrandleKit/text/kit_bundle.cc=platform"
  "CrandleKit/text/kit_bundle.cc=fcntl.h"
  "CrandleKit/utilities/output_naming.cc=platform"
  "CrandleKit/utilities/trash_move.cc=platform"
)

# Breaches the build has, each to be mended; none today. Listed here so that no new one passes.
# Written like the edges (FILE=FOLDER or header; TARGET_FOLDER=>LINKED_FOLDER for a link).
set(TARVIK_LAYER_BREACHES
)
