-- Lists the plug-ins Ardour knows, as Ardour sees them after its own discovery.
-- ardour7-lua list_ardour_plugins.lua OUTPUT_FILE SESSION_DIR
-- Writes one "TYPE|NAME|PATH" line per plug-in. A session must be open for the
-- plug-in manager to be ready.
local output_path, session_dir = arg[1], arg[2]
assert(session_dir, "usage: list_ardour_plugins.lua OUTPUT_FILE SESSION_DIR")
assert(create_session(session_dir, "probe", 48000), "cannot create session")

local type_names = {
	[ARDOUR.PluginType.LXVST] = "LXVST",
	[ARDOUR.PluginType.LV2] = "LV2",
	[ARDOUR.PluginType.VST3] = "VST3",
}
local output = assert(io.open(output_path, "w"))
for p in ARDOUR.LuaAPI.list_plugins():iter() do
	output:write((type_names[p.type] or "other"), "|", p.name, "|", p.path, "\n")
end
output:close()
close_session()
