-- Lists the presets Ardour offers for the LV2 Sorvel, as its preset menu does.
-- ardour7-lua list_lv2_presets.lua OUTPUT_FILE SESSION_DIR
-- Writes one "LABEL|URI" line per preset. A session must be open for the
-- plug-in manager to be ready.
local output_path, session_dir = arg[1], arg[2]
assert(session_dir, "usage: list_lv2_presets.lua OUTPUT_FILE SESSION_DIR")
assert(create_session(session_dir, "presets", 48000), "cannot create session")

local output = assert(io.open(output_path, "w"))
for p in ARDOUR.LuaAPI.list_plugins():iter() do
	if p.type == ARDOUR.PluginType.LV2 and p.unique_id == "urn:quellbrook:sorvel" then
		for preset in p:get_presets(false):iter() do
			output:write(preset.label, "|", preset.uri, "\n")
		end
	end
end
output:close()
close_session()
