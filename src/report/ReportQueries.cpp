#include "report/ReportQueries.h"

namespace {

bool IsName(std::string_view part) {
  if (part.empty() || (part[0] >= '0' && part[0] <= '9')) return false;
  for (char c : part)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

std::string WithTable(std::string sql, const std::string& table) {
  const std::string mark = "{table}";
  for (size_t at = sql.find(mark); at != std::string::npos; at = sql.find(mark, at + table.size()))
    sql.replace(at, mark.size(), table);
  return sql;
}

// Installs and analytics events, each (installation, sequence) once.
constexpr const char* kTotals = R"(SELECT uniqExact(installation_id) AS installs, count() AS events
FROM {table} FINAL
WHERE service = 'analytics')";

// Per level: installs that started it, attempts (starts), wins, ends, the
// boosters used, the median play time of a win, the win rate and attempts per
// win; and, per install, its furthest level (where it stopped, and whether it
// had won that level) and the levels it went past without a win (skips).
constexpr const char* kFunnel = R"(SELECT level, installs, starts, wins, ends, boosters, median_win_seconds,
       round(wins / starts, 4) AS win_rate, round(starts / wins, 2) AS attempts_per_win,
       skips, stopped, stopped_not_won
FROM
(
    SELECT level,
           uniqExactIf(installation_id, name = 'level_start') AS installs,
           countIf(name = 'level_start') AS starts,
           countIf(name = 'level_end' AND won) AS wins,
           countIf(name = 'level_end') AS ends,
           sumIf(visitParamExtractInt(params, 'use_booster_count'), name = 'level_end') AS boosters,
           quantileExactIf(0.5)(visitParamExtractInt(params, 'play_time'), name = 'level_end' AND won)
               AS median_win_seconds
    FROM
    (
        SELECT installation_id, name, params,
               toUInt32OrZero(visitParamExtractString(params, 'level')) AS level,
               visitParamExtractString(params, 'success') = 'true' AS won
        FROM {table} FINAL
        WHERE service = 'analytics' AND kind = 'event' AND name IN ('level_start', 'level_end')
    )
    WHERE level > 0
    GROUP BY level
)
ANY LEFT JOIN
(
    SELECT level,
           countIf(level < furthest AND NOT has(won_levels, level)) AS skips,
           countIf(level = furthest) AS stopped,
           countIf(level = furthest AND NOT has(won_levels, level)) AS stopped_not_won
    FROM
    (
        SELECT installation_id,
               groupUniqArrayIf(level, name = 'level_start') AS started,
               groupUniqArrayIf(level, won) AS won_levels,
               maxIf(level, name = 'level_start') AS furthest
        FROM
        (
            SELECT installation_id, name,
                   toUInt32OrZero(visitParamExtractString(params, 'level')) AS level,
                   visitParamExtractString(params, 'success') = 'true' AS won
            FROM {table} FINAL
            WHERE service = 'analytics' AND kind = 'event' AND name IN ('level_start', 'level_end')
        )
        WHERE level > 0
        GROUP BY installation_id
        HAVING notEmpty(started)
    )
    ARRAY JOIN started AS level
    GROUP BY level
) USING level
ORDER BY level)";

// Ad revenue (valuemicros of each paid impression) by UTC day, ad format,
// network and currency.
constexpr const char* kRevenue = R"(SELECT toDate(time, 'UTC') AS day,
       visitParamExtractString(params, 'ad_format') AS format,
       visitParamExtractString(params, 'ad_source') AS network,
       visitParamExtractString(params, 'currency') AS currency,
       count() AS impressions,
       round(sum(visitParamExtractFloat(params, 'valuemicros')) / 1000000, 6) AS revenue
FROM {table} FINAL
WHERE service = 'analytics' AND kind = 'event' AND name = 'paid_ad_impression'
GROUP BY day, format, network, currency
ORDER BY day, format, network, currency)";

}  // namespace

bool IsTableName(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return IsName(name);
  return IsName(name.substr(0, dot)) && IsName(name.substr(dot + 1));
}

std::vector<ReportQuery> ReportQueries(const std::string& table) {
  return {{"totals", WithTable(kTotals, table)},
          {"funnel", WithTable(kFunnel, table)},
          {"revenue", WithTable(kRevenue, table)}};
}
