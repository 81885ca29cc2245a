-- wrk script for plain GETs (the 20-row fetch, and nginx's static file): the URL given to
-- wrk is requested as it is; only the summary line is added.
package.path = (debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "?.lua;" .. package.path
local report = require("report")

function done(summary, latency, requests)
   report.print(summary, latency, nil)
end
