-- wrk script for uploads: every request posts a fresh identity (a 64-hex secret made of the
-- run's salt, the wrk thread and a counter) with a score of its own, so each one writes new
-- rows instead of replacing one player's entry. Every reply but 200 is counted.
--
--   wrk -s bench/service/upload.lua http://127.0.0.1:PORT -- BOARD_KEY SALT
-- BOARD_KEY: 64 hex, the board uploaded to; SALT: 16 hex, different for every run.
package.path = (debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "?.lua;" .. package.path
local report = require("report")

local threads = {}
local nextId = 0

function setup(thread)
   thread:set("id", nextId)
   nextId = nextId + 1
   table.insert(threads, thread)
end

local path, salt
local counter = 0
local zeros = string.rep("0", 32)

function init(args)
   path = "/v1/boards/" .. args[1] .. "/entries"
   salt = args[2]
   non200 = 0
end

function request()
   counter = counter + 1
   local secret = salt .. string.format("%08x%08x", id, counter) .. zeros
   local score = (counter * 64 + id) % 2000000000
   local body = string.format('{"secret":"%s","name":"bench%d","score":%d}', secret, id, score)
   return wrk.format("POST", path, {["Content-Type"] = "application/json"}, body)
end

function response(status, headers, body)
   if status ~= 200 then
      non200 = non200 + 1
   end
end

function done(summary, latency, requests)
   report.print(summary, latency, threads)
end
