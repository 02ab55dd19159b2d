-- Drives Ardour headless (ardour7-lua, dummy audio backend) for the Sorvel acceptance test.
--
-- ardour7-lua sorvel_session.lua STEP SESSION_DIR RESULTS_FILE PLUGIN_NAME FRAMES PRESET_ID
--     PLUGIN_TYPE [INDEX=VALUE...]
-- PLUGIN_TYPE names an ARDOUR.PluginType: LXVST for Sorvel.so, LV2 for the bundle.
--
-- One Ardour process per step, each appending "key value..." lines to RESULTS_FILE:
--   create  new 48 kHz session, stereo track fed by the test signal generator,
--           export of the signal alone (export/input.wav), save
--   plugin  load, insert the plug-in with the given controls, export through it
--           (export/plugin.wav), save
--   reload  load and read the controls back
-- A process runs at most one export: Ardour 7.3 corrupts its heap when a second
-- exporter object is released in the process of another (seen as crashes when the Lua
-- garbage collector frees the first one), and reuse of one exporter writes an empty file.
-- Floats are written as C99 hex floats so that the driver compares them bit for bit.
-- Any failure raises a Lua error, which makes ardour7-lua exit with 1.

local step, session_dir, results_path, plugin_name, frames_text, preset_id, type_name =
	arg[1], arg[2], arg[3], arg[4], arg[5], arg[6], arg[7]
assert(type_name, "usage: sorvel_session.lua STEP SESSION_DIR RESULTS_FILE PLUGIN_NAME FRAMES "
	.. "PRESET_ID PLUGIN_TYPE [INDEX=VALUE...]")
local plugin_type = assert(ARDOUR.PluginType[type_name], "unknown plug-in type " .. type_name)
local frames = math.tointeger(tonumber(frames_text))
local kSessionName = "sorvel"
local kTrackName = "T"
local kGeneratorName = "Sorvel Test Signal"
local kRate = 48000

local settings = {}
for i = 8, #arg do
	local index, value = arg[i]:match("^(%d+)=(.+)$")
	assert(index, "bad setting " .. arg[i])
	table.insert(settings, { index = math.tointeger(tonumber(index)), value = tonumber(value) })
end

local results = assert(io.open(results_path, "a"))
local function report (...)
	results:write(table.concat({ ... }, " "), "\n")
	results:flush()
end

-- Ardour connects new routes to the backend's ports from a background thread and
-- recomputes latencies in the background, so a disconnection made right after
-- creating the session or the track can be undone, and the outputs' latency can
-- linger. With the master bus connected, an export begins that many samples early;
-- with the track's inputs connected, the dummy backend's inputs would add to the
-- signal. Detach both until the output latency has stayed at 0 for a few checks;
-- on a loaded machine the background recomputation can take many seconds.
local function detach_from_backend ()
	Session:master_out():output():disconnect_all(nil)
	local track = Session:route_by_name(kTrackName)
	if not track:isnil() then
		track:input():disconnect_all(nil)
	end
end

-- The engine recomputes latencies after each change of connections. A disconnection
-- that lands while a recomputation is under way can leave the old figure for good
-- (seen in CI: 256 samples for a whole minute), so while the latency stays put the
-- track is reconnected to the master bus now and then, which starts a fresh one.
local function request_latency_update ()
	local engine = Session:engine()
	local from = Session:route_by_name(kTrackName):output():audio(0):name()
	local to = Session:master_out():input():audio(0):name()
	assert(engine:disconnect(from, to) == 0 and engine:connect(from, to) == 0,
		"cannot reconnect " .. from .. " to " .. to)
end

local function wait_for_zero_latency ()
	local quiet_checks = 0
	local busy_checks = 0
	for _ = 1, 3000 do
		detach_from_backend()
		if Session:worst_output_latency() == 0 then
			quiet_checks = quiet_checks + 1
			if quiet_checks == 5 then
				return
			end
		else
			quiet_checks = 0
			busy_checks = busy_checks + 1
			if busy_checks % 50 == 0 then
				request_latency_update()
			end
		end
		ARDOUR.LuaAPI.usleep(20000)
	end
	error("output latency did not settle at 0: " .. Session:worst_output_latency())
end

local function export (name)
	wait_for_zero_latency()
	local exporter = Session:simple_export()
	assert(exporter:set_preset(preset_id), "float export preset " .. preset_id .. " not found")
	exporter:set_folder(session_dir .. "/export")
	exporter:set_name(name)
	Session:goto_start(false)
	exporter:set_range(0, frames)
	assert(exporter:check_outputs(), "export has no outputs")
	assert(exporter:run_export(), "export of " .. name .. " failed")
	report("export", name, session_dir .. "/export/" .. name .. ".wav")
end

-- The control inputs among the plug-in's parameters: all of a VST plug-in's, the
-- control ports of an LV2 plug-in (whose parameters are all its ports). Ardour's
-- Lua API counts controls, not ports, when it gets and sets values.
local function control_count (plugin)
	local count = 0
	for i = 0, plugin:parameter_count() - 1 do
		if plugin:parameter_is_control(i) and plugin:parameter_is_input(i) then
			count = count + 1
		end
	end
	return count
end

local function report_controls (label, processor)
	local plugin = processor:to_insert():plugin(0)
	for i = 0, control_count(plugin) - 1 do
		local value = ARDOUR.LuaAPI.get_processor_param(processor, i, true)
		report(label, i, string.format("%a", value))
	end
end

-- The track's processors in order, so the driver can check that the signal source
-- runs before the plug-in.
local function report_chain (label, track)
	local names = {}
	local n = 0
	while true do
		local processor = track:nth_processor(n)
		if processor:isnil() then
			break
		end
		table.insert(names, processor:display_name())
		n = n + 1
	end
	report(label, table.concat(names, "|"))
end

local function save ()
	assert(Session:save_state("", false, false, false, false, false) == 0, "cannot save session")
	report("saved", session_dir .. "/" .. kSessionName .. ".ardour")
end

local function load ()
	assert(load_session(session_dir, kSessionName), "cannot load session")
	local track = Session:route_by_name(kTrackName)
	assert(not track:isnil(), "track missing after loading")
	return track
end

local function create ()
	assert(create_session(session_dir, kSessionName, kRate), "cannot create session")
	report("rate", Session:nominal_sample_rate())
	report("block", Session:get_block_size())
	-- With the master bus connected to the dummy backend's outputs, Ardour reports
	-- their systemic latency and starts the tracks that much later than the export,
	-- which then begins with hundreds of samples from before the transport rolled.
	-- Nothing listens to those outputs here.
	Session:master_out():output():disconnect_all(nil)
	local track = Session:new_audio_track(2, 2, nil, 1, kTrackName, ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true, false):front()
	assert(track, "cannot create track")
	-- The dummy backend's inputs may carry a test tone; the track's signal comes
	-- only from the generator.
	track:input():disconnect_all(nil)
	local generator = ARDOUR.LuaAPI.new_luaproc(Session, kGeneratorName)
	assert(not generator:isnil(), "generator script not found")
	assert(track:add_processor_by_index(generator, 0, nil, true) == 0, "cannot add generator")
	export("input")
	save()
end

local function insert_plugin (track)
	for p in ARDOUR.LuaAPI.list_plugins():iter() do
		if p.type == plugin_type then
			report("listed", p.name, "|", p.creator, "|", p.unique_id, "|", p.category)
		end
	end
	local insert = ARDOUR.LuaAPI.new_plugin(Session, plugin_name, plugin_type, "")
	assert(not insert:isnil(), "Ardour cannot instantiate " .. plugin_name)
	local plugin = insert:to_insert():plugin(0)
	report("plugin", plugin:name(), "|", plugin:maker(), "|", plugin:unique_id())
	report("parameter_count", plugin:parameter_count())
	report("control_count", control_count(plugin))
	for i = 0, control_count(plugin) - 1 do
		local _, descriptor = plugin:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
		local d = descriptor[2]
		report("parameter", i, string.format("%a %a %a", d.lower, d.upper, d.normal), d.label)
	end
	report_controls("initial", insert)

	-- Set before the plug-in joins the track: Ardour runs every plug-in on each cycle
	-- even while the transport is stopped, and a change of hold lengths part-way
	-- through that would leave the hold phases where no fresh engine has them.
	for _, s in ipairs(settings) do
		assert(ARDOUR.LuaAPI.set_processor_param(insert, s.index, s.value),
			"cannot set control " .. s.index)
	end
	report_controls("set", insert)

	assert(track:add_processor_by_index(insert, 1, nil, true) == 0, "cannot add plug-in")
	report_chain("chain", track)
	export("plugin")
	report_controls("after_export", insert)
	local generator = track:nth_plugin(0)
	report("stopped_cycle_gcd", generator:to_insert():plugin(0):to_luaproc():shmem():atomic_get_int(0))
	save()
end

local function reload (track)
	local reloaded = track:nth_plugin(1)
	assert(not reloaded:isnil(), "plug-in missing after reload")
	report("reloaded_plugin", reloaded:to_insert():plugin(0):name())
	report_chain("reloaded_chain", track)
	report_controls("reloaded", reloaded)
end

if step == "create" then
	create()
elseif step == "plugin" then
	insert_plugin(load())
elseif step == "reload" then
	reload(load())
else
	error("unknown step " .. step)
end
-- Ardour refuses to close a session while Lua still holds its routes and processors.
collectgarbage()
close_session()
report("done", step)
results:close()
