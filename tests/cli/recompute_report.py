#!/usr/bin/env python3
"""Recomputes a walk-forward report from its price file and steps file, in exact decimals, by the
scoring rules the README states (and nothing of the program's code), and compares every trade and
every figure of the JSON report.
    recompute_report.py PRICES.csv STEPS.csv REPORT.json
PRICES.csv: MetaTrader lines "date,time,open,high,low,close,volume", oldest first."""
import json
import math
import sys
from decimal import ROUND_HALF_UP, Decimal

prices_file, steps_file, report_file = sys.argv[1:4]
closes = [Decimal(line.split(",")[5]) for line in open(prices_file) if line.strip()]
lines = open(steps_file).read().split("\n")
run = dict(f.split("=", 1) for f in lines[0][len("# corvatek-cli backtest: "):].split(", "))
horizon, step, decimals = int(run["horizon"]), int(run["step"]), int(run["decimals"])
stop, profit = Decimal(run["stop_loss"]), Decimal(run["take_profit"])
assert int(run["prices"]) == len(closes)
points = [(c * 10**decimals).quantize(Decimal(1), rounding=ROUND_HALF_UP) for c in closes]


def follow(t, signal, factor):
    if signal == "NOTRADE":
        return "", Decimal(0)
    sign = 1 if signal == "BUY" else -1
    for i in range(t + 1, t + horizon + 1):
        move = (points[i] - points[t]) * sign
        if move >= profit * factor:
            return "win", profit * factor
        if move <= -stop * factor:
            return "loss", -stop * factor
    return "open", (points[t + horizon] - points[t]) * sign


trades = {"short": [], "long": [], "coin flip": [], "always buy": []}
failures = []
records = [line.split(",") for line in lines[2:] if line]
assert len(records) == (len(closes) - 51 - horizon) // step + 1
for k, r in enumerate(records):
    t = int(r[0])
    assert t == 50 + k * step, (t, k)
    assert Decimal(r[1]) * 10**decimals == points[t], (r[1], points[t])
    for kind, signal, outcome, pips, factor in (
        ("short", r[2], r[3], r[4], 1),
        ("long", r[5], r[6], r[7], Decimal("1.5")),
        ("coin flip", r[8], r[9], r[10], 1),
        ("always buy", "BUY", r[11], r[12], 1),
    ):
        expected = follow(t, signal, factor)
        if (outcome, Decimal(pips)) != expected:
            failures.append(f"bar {t} {kind}: {outcome} {pips}, the rules give {expected}")
        trades[kind].append((signal, expected[0], expected[1]))

z = 1.959963984540054
for report in (json.loads(line) for line in open(report_file) if line.strip()):
    done = [x for x in trades[report["kind"]] if x[0] != "NOTRADE"]
    won = [x[2] for x in done if x[1] == "win"]
    lost = [-x[2] for x in done if x[1] == "loss"]
    total, peak, drawdown, streak, longest = Decimal(0), Decimal(0), Decimal(0), 0, 0
    for x in done:
        total += x[2]
        peak = max(peak, total)
        drawdown = max(drawdown, peak - total)
        streak = 0 if x[1] == "win" else streak + (x[1] == "loss")
        longest = max(longest, streak)
    n = len(won) + len(lost)
    exact = {"signals": len(trades[report["kind"]]), "buys": sum(x[0] == "BUY" for x in done),
             "won": len(won), "lost": len(lost), "total_pips": total, "largest_drawdown_pips": drawdown,
             "longest_losing_streak": longest}
    rounded = {"pips_per_trade": (float(total) / len(done) if done else None, 3),
               "profit_factor": (float(sum(won) / sum(lost)) if lost else None, 3),
               "expectancy_pips": (float((sum(won) - sum(lost)) / n) if n else None, 3)}
    if n:
        p = len(won) / n
        centre = (p + z * z / (2 * n)) / (1 + z * z / n)
        half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
        rounded.update({"win_rate_percent": (100 * p, 2), "win_rate_low_percent": (100 * max(0, centre - half), 2),
                        "win_rate_high_percent": (100 * min(1, centre + half), 2)})
    for name, value in exact.items():
        if Decimal(str(report[name])) != Decimal(value):
            failures.append(f"{report['kind']} {name}: {report[name]}, the rules give {value}")
    for name, (value, places) in rounded.items():
        if (value is None) != (report[name] is None) or (
                value is not None and abs(report[name] - value) > 0.5 * 10**-places + 1e-9):
            failures.append(f"{report['kind']} {name}: {report[name]}, the rules give {value}")

print(f"{len(records)} steps, {sum(len(v) for v in trades.values())} trades recomputed, {len(failures)} differ")
for failure in failures[:20]:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
