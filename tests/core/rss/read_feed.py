#!/usr/bin/python3
"""Reads an RSS file with feedparser and prints what a reader of the feed sees, as JSON:
whether the XML was well formed, and each item's title, link and description."""
import json
import sys

import feedparser

feed = feedparser.parse(sys.argv[1])
print(json.dumps({
    "wellFormed": not feed.bozo,
    "error": str(feed.get("bozo_exception", "")),
    "title": feed.feed.get("title", ""),
    "items": [{"title": e.get("title", ""), "link": e.get("link", ""),
               "description": e.get("description", "")} for e in feed.entries],
}))
