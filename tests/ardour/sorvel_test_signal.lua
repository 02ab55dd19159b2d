ardour {
	["type"]    = "dsp",
	name        = "Sorvel Test Signal",
	category    = "Instrument",
	license     = "MIT",
	author      = "Sorvel developers",
	description = [[Deterministic stereo test signal for the Sorvel acceptance test.
Every sample is a function of its position on the session timeline, so an export
from position 0 always holds the same samples. Silent while the transport is stopped.
The same function is written in Python in ardour_acceptance.py (test_signal_value):
change both together.]]
}

-- Layout, in blocks of 2000 samples (the whole signal is 96000 samples):
--   0-5    loud tones plus hashed noise, different on each side
--   6-7    left exactly zero, right +-1e-25: every sample below the input guard's threshold
--   8-9    loud again
--   10-32  one decade quieter per block, from full scale down to 1e-22
--   33     +-2e-23 and +-1.2e-23: just above the guard's threshold, so left unguarded
--   34-35  full-scale values a few single-precision steps off powers of two
--   36-39  digital silence on both sides
--   40-47  loud tones plus hashed noise again
local kLength = 96000
local kBlock = 2000
local kRate = 48000.0

function dsp_ioconfig ()
	return { { audio_in = -1, audio_out = -1 } }
end

-- 32-bit integer hash of (n, channel), mapped to [-1, 1). Integer arithmetic only,
-- so any language reproduces it exactly; the multiplications may wrap 64 bits,
-- which leaves the low 32 bits that are kept intact.
local function hashed (n, channel)
	local x = (n * 2654435761 + channel * 40503 + 12345) & 0xFFFFFFFF
	x = x ~ (x >> 15)
	x = (x * 2246822519) & 0xFFFFFFFF
	x = x ~ (x >> 13)
	return x / 4294967296.0 * 2.0 - 1.0
end

local function tone (n, frequency)
	return math.sin(2.0 * math.pi * frequency * n / kRate)
end

local function loud (n, channel)
	if channel == 0 then
		return 0.5 * tone(n, 440.0) + 0.3 * hashed(n, channel)
	end
	return 0.6 * tone(n, 1375.0) + 0.2 * hashed(n, channel)
end

-- Decimal literals converted by the language's correctly rounding parser, so both
-- implementations get the same doubles without calling pow.
local function decade (k)
	return tonumber("1e-" .. k)
end

-- n: integer sample position >= 0; channel: 0 left, 1 right. Returns a double; the
-- host rounds it to single precision when it stores the buffer.
local function value (n, channel)
	if n >= kLength then
		return 0.0
	end
	local block = n // kBlock
	local sign = (n % 2 == 0) and 1.0 or -1.0
	if block <= 5 or block == 8 or block == 9 or block >= 40 then
		return loud(n, channel)
	elseif block <= 7 then
		if channel == 0 then
			return 0.0
		end
		return sign * 1e-25
	elseif block <= 32 then
		local level = decade(block - 10)
		return level * (0.7 * tone(n, 440.0 + 110.0 * channel) + 0.3 * hashed(n, channel))
	elseif block == 33 then
		if channel == 0 then
			return sign * 2e-23
		end
		return sign * 1.2e-23
	elseif block <= 35 then
		local steps = (n % 7) - 3
		local power = 1.0 / (1 << (n % 5))
		return sign * (power + steps * power * 5.9604644775390625e-08)
	end
	return 0.0
end

-- Shared with the session script: slot 0 holds the greatest common divisor of the
-- lengths of all cycles run while the transport was stopped. A plug-in after this
-- generator runs in the same cycles, so its hold phases at the start of an export are
-- those of a fresh engine whenever every hold length divides that number.
function dsp_init (rate)
	self:shmem():allocate(1)
	self:shmem():atomic_set_int(0, 0)
end

local function gcd (a, b)
	while b ~= 0 do
		a, b = b, a % b
	end
	return a
end

function dsp_run (ins, outs, n_samples)
	local rolling = Session:transport_rolling()
	if not rolling then
		local shared = self:shmem()
		shared:atomic_set_int(0, gcd(shared:atomic_get_int(0), n_samples))
	end
	local start = Session:transport_sample()
	for c = 1, #outs do
		local samples = {}
		for s = 1, n_samples do
			if rolling then
				samples[s] = value(start + s - 1, c - 1)
			else
				samples[s] = 0.0
			end
		end
		outs[c]:set_table(samples, n_samples)
	end
end
