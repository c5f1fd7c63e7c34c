#!/usr/bin/env python3
"""Reads the balance reports of one folder (as docs/balance.md makes them) and prints each
target of the difficulty curve with its figure.

    tools/balance_targets.py DIR

DIR holds one sub-folder per report: story-0.5, story-0.25, story-0.75, ladder-0.5,
ladder-0.25, ladder-0.75, survival-0.5 and idle-* (any missing one is skipped)."""
import csv
import statistics
import sys
from pathlib import Path


def rows(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def story(d, name):
    p = d / name / "balance.csv"
    return {int(r["level"]): r for r in rows(p)} if p.exists() else None


def rate(r):
    return float(r["first_try_win_rate"]) * 100


def line(what, figure, ok):
    print(f"| {what} | {figure} | {'met' if ok else 'NOT met'} |")


def main():
    d = Path(sys.argv[1])
    print("| target | figure | |")
    print("|---|---|---|")
    s = story(d, "story-0.5")
    if s:
        early = [rate(s[l]) for l in (0, 1, 2) if l in s]
        if early:
            line("intro, story 1-2: first try >= 95 %", " / ".join(f"{x:.0f}" for x in early), min(early) >= 95)
        mid = [rate(s[l]) for l in range(3, 11) if l in s]
        if mid:
            line("story 3-10: >= 70 %, none below 55 %",
                 f"mean {statistics.mean(mid):.0f}, lowest {min(mid):.0f}",
                 statistics.mean(mid) >= 70 and min(mid) >= 55)
        late = [rate(s[l]) for l in range(11, 18) if l in s]
        if late:
            drop = max([late[i - 1] - late[i] for i in range(1, len(late))] + [0])
            line("story 11-17: 45-70 %, drops <= 15 points",
                 f"{min(late):.0f} to {max(late):.0f}, largest drop {drop:.0f}",
                 min(late) >= 45 and max(late) <= 70 and drop <= 15)
        end = [l for l in range(18, 41) if l in s]
        if end:
            vals = [rate(s[l]) for l in end]
            cliff = max([abs(vals[i - 1] - vals[i]) for i in range(1, len(vals))] + [0])
            tries = [float(s[l]["median_tries_to_win"]) for l in end]
            line("story 18-40: 30-60 %, no cliff > 15, median tries <= 3",
                 f"{min(vals):.0f} to {max(vals):.0f}, largest step {cliff:.0f}, tries up to {max(tries):.1f}",
                 min(vals) >= 30 and max(vals) <= 60 and cliff <= 15 and max(tries) <= 3)
        secs = [float(r["median_seconds"]) for r in s.values()]
        outs = sum(int(r["timeouts"]) for r in s.values())
        line("story battle length: median 20-90 s, no battle stopped",
             f"{min(secs):.0f} to {max(secs):.0f} s, {outs} stopped", min(secs) >= 20 and max(secs) <= 90 and outs == 0)
        choices = d / "story-0.5" / "balance-choices.txt"
        if choices.exists():
            economy(choices)
    lad = d / "ladder-0.5" / "balance.csv"
    if lad.exists():
        r = rows(lad)
        w = [float(x["win_rate"]) * 100 for x in r]
        secs = [float(x["median_seconds"]) for x in r]
        outs = sum(int(x["timeouts"]) for x in r)
        line("ladder 1v1 0-15: >= 60 % at 0, 20-35 % at 15",
             f"{w[0]:.0f} at 0, {w[-1]:.0f} at 15 ({' '.join(f'{x:.0f}' for x in w)})",
             w[0] >= 60 and 20 <= w[-1] <= 35)
        line("ladder battle length: median 20-90 s, no battle stopped",
             f"{min(secs):.0f} to {max(secs):.0f} s, {outs} stopped", min(secs) >= 20 and max(secs) <= 90 and outs == 0)
    sv = d / "survival-0.5" / "balance.csv"
    if sv.exists():
        r = rows(sv)
        kills = statistics.median(int(x["kills"]) for x in r)
        secs = statistics.median(float(x["seconds"]) for x in r)
        line("survival, kit of level 5: median 3-8 kills", f"{kills:g} kills, {secs:.0f} s", 3 <= kills <= 8)
    wins = []
    for p in sorted(d.glob("idle-*/balance.csv")):
        r = rows(p)
        if "win_rate" in r[0]:
            n = sum(round(float(x["win_rate"]) * int(x["battles"])) for x in r)
        elif "first_try_win_rate" in r[0]:
            n = sum(round(float(x["first_try_win_rate"]) * int(x["runs"])) for x in r)
        else:
            n = 0
        wins.append(f"{p.parent.name} {n}")
    if wins:
        line("an idle hero wins nothing", ", ".join(wins), all(w.endswith(" 0") for w in wins))
    skills = {k: story(d, f"story-{k}") for k in ("0.25", "0.5", "0.75")}
    if all(skills.values()):
        means = {k: statistics.mean(rate(v[l]) for l in range(1, 11) if l in v) for k, v in skills.items()}
        line("skill order on story 1-10; 0.75 wins >= 90 %",
             ", ".join(f"{k}: {m:.0f}" for k, m in means.items()),
             means["0.25"] <= means["0.5"] <= means["0.75"] and means["0.75"] >= 90)
    ladders = {k: d / f"ladder-{k}" / "balance.csv" for k in ("0.25", "0.5", "0.75")}
    if all(p.exists() for p in ladders.values()):
        means = {k: statistics.mean(float(x["win_rate"]) * 100 for x in rows(p)) for k, p in ladders.items()}
        line("skill order on the ladder", ", ".join(f"{k}: {m:.0f}" for k, m in means.items()),
             means["0.25"] <= means["0.5"] <= means["0.75"])


def economy(path):
    runs = {}
    for text in open(path):
        if not text.startswith("run "):
            continue
        words = text.split()
        run = int(words[1])
        # The introductory battle (level 0) pays nothing and is no story win.
        won = " won in " in text and int(words[3]) > 0
        bought = text.split("bought: ")[1].split("; holds")[0]
        runs.setdefault(run, []).append((won, bought))
    first_craft, first_skin, per_upgrade = [], [], []
    for battles in runs.values():
        wins = 0
        craft = skin = None
        upgrades = 0
        for won, bought in battles:
            wins += won
            if craft is None and "craft" in bought:
                craft = wins
            if skin is None and "skin" in bought:
                skin = wins
            upgrades += bought.count("upgrade")
        first_craft.append(craft if craft is not None else 99)
        first_skin.append(skin if skin is not None else 99)
        per_upgrade.append(len(battles) / upgrades if upgrades else 99)
    c, s, u = statistics.median(first_craft), statistics.median(first_skin), statistics.median(per_upgrade)
    line("first craft after <= 3 story wins (median of runs)", f"{c:g} wins", c <= 3)
    line("first skin after <= 15 story wins", f"{s:g} wins", s <= 15)
    line("an upgrade every 2-4 battles", f"one per {u:.1f} battles", 2 <= u <= 4)


main()
