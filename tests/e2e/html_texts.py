#!/usr/bin/python3
"""What an HTML parser makes of a page of tally: the names of the elements it finds,
on one line after "tags", then the text of every title and th element, each on a line
after "text ". The page is read as bytes of UTF-8 and the texts written back as the
same bytes, so that they can be compared with what was given.

    python3 html_texts.py PAGE
"""
import sys
from html.parser import HTMLParser


class Texts(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = set()
        self.texts = []
        self.text = None

    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        if tag in ("title", "th"):
            self.text = ""

    def handle_endtag(self, tag):
        if tag in ("title", "th") and self.text is not None:
            self.texts.append(self.text)
            self.text = None

    def handle_data(self, data):
        if self.text is not None:
            self.text += data


def main():
    with open(sys.argv[1], "rb") as page:
        parser = Texts()
        parser.feed(page.read().decode("utf-8", "surrogateescape"))
        parser.close()
    out = "tags " + " ".join(sorted(parser.tags)) + "\n"
    out += "".join("text " + text + "\n" for text in parser.texts)
    sys.stdout.buffer.write(out.encode("utf-8", "surrogateescape"))


main()
