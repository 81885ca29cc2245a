-- The line bench/run_service.sh reads from one wrk run: requests per second, latency
-- percentiles in microseconds, and every request that did not go well (replies outside
-- 2xx/3xx, socket errors, and the non-200 replies a script counted itself in `non200`).
-- Loaded by the wrk scripts beside it; `threads` are the threads their setup() kept.
local report = {}

function report.print(summary, latency, threads)
   local non200 = 0
   for _, thread in ipairs(threads or {}) do
      non200 = non200 + (thread:get("non200") or 0)
   end
   local e = summary.errors
   io.write(string.format(
      "RESULT requests=%d rps=%.1f p50_us=%d p99_us=%d non200=%d status_errors=%d socket_errors=%d\n",
      summary.requests, summary.requests / (summary.duration / 1e6),
      latency:percentile(50), latency:percentile(99), non200, e.status,
      e.connect + e.read + e.write + e.timeout))
end

return report
