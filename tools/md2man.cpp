// Turns one Markdown page of docs/ into a manual page (man(7) macros), so that
// every manual page is written once, in the Markdown that the repository
// shows, and built with nothing but the C++ compiler.
//
//   md2man NAME SECTION VERSION INPUT.md OUTPUT
//
// The Markdown understood is the part the pages use:
// - "# Title": the page title; the NAME line is NAME, a dash, and the title
//   (or, when the title holds " - " or an em dash, the text after it).
//   Text between the title and the first "## " heading goes to DESCRIPTION.
// - "## Heading" gives a section (upper case), "### Heading" a subsection,
//   "#### Heading" a bold line.
// - Paragraphs; "- " or "* " bullet items and "1. " numbered items, with
//   continuation lines indented and one level of nesting (items indented by
//   two or more blanks).
// - Fenced code blocks (```), kept line for line.
// - Tables (| a | b |, a |---| line under the header): shown as columns when
//   they fit 78 columns, otherwise one tagged paragraph per row.
// - Inline: `code` and **strong** become bold, [text](link) becomes text.
// Characters outside ASCII are written as groff's \[uXXXX] escapes.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

std::size_t indent_of(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i.
unsigned decode_utf8(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = byte(i);
  std::size_t n = 0;
  unsigned cp = c;
  if (c >= 0xF0) {
    n = 3;
    cp = c & 0x07u;
  } else if (c >= 0xE0) {
    n = 2;
    cp = c & 0x0Fu;
  } else if (c >= 0xC0) {
    n = 1;
    cp = c & 0x1Fu;
  }
  ++i;
  for (std::size_t k = 0; k < n && i < s.size(); ++k, ++i) cp = (cp << 6) | (byte(i) & 0x3Fu);
  return cp;
}

// Escapes text for groff. In literal text (code) a minus is a real minus so
// that options and negative numbers can be copied from the page.
std::string escape(std::string_view s, bool literal) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\[u%04X]", decode_utf8(s, i));
      out += buf;
      continue;
    }
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && literal) {
      out += "\\-";
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

// Inline Markdown: `code`, **strong**, [text](link).
std::string inline_text(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '`') {
      const std::size_t end = s.find('`', i + 1);
      if (end != std::string_view::npos) {
        out += "\\fB\\%" + escape(s.substr(i + 1, end - i - 1), true) + "\\fR";
        i = end + 1;
        continue;
      }
    }
    if (starts_with(s.substr(i), "**")) {
      const std::size_t end = s.find("**", i + 2);
      if (end != std::string_view::npos) {
        out += "\\fB" + inline_text(s.substr(i + 2, end - i - 2)) + "\\fR";
        i = end + 2;
        continue;
      }
    }
    if (s[i] == '[') {
      const std::size_t close = s.find("](", i);
      const std::size_t end = close == std::string_view::npos ? close : s.find(')', close);
      if (end != std::string_view::npos && s.substr(i, close - i).find('`') == std::string::npos) {
        out += inline_text(s.substr(i + 1, close - i - 1));
        i = end + 1;
        continue;
      }
    }
    std::size_t next = i + 1;
    while (next < s.size() && s[next] != '`' && s[next] != '*' && s[next] != '[') ++next;
    out += escape(s.substr(i, next - i), false);
    i = next;
  }
  return out;
}

// Plain text of inline Markdown, for headings and table widths.
std::string plain(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '`') continue;
    if (starts_with(s.substr(i), "**")) {
      ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

std::size_t display_width(std::string_view s) {
  std::size_t n = 0;
  for (const char c : s) {
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
  }
  return n;
}

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// A line of roff text: a leading point or quote would be read as a request.
std::string text_line(const std::string& s) {
  if (!s.empty() && (s.front() == '.' || s.front() == '\'')) return "\\&" + s;
  return s;
}

std::vector<std::string> table_cells(std::string_view row) {
  row = trim(row);
  if (starts_with(row, "|")) row.remove_prefix(1);
  if (!row.empty() && row.back() == '|') row.remove_suffix(1);
  std::vector<std::string> cells;
  std::string cell;
  bool in_code = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    if (c == '`') in_code = !in_code;
    if (c == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (c == '|' && !in_code) {
      cells.emplace_back(trim(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.emplace_back(trim(cell));
  return cells;
}

bool is_table_rule(std::string_view line) {
  line = trim(line);
  if (!starts_with(line, "|")) return false;
  for (const char c : line) {
    if (c != '|' && c != '-' && c != ':' && c != ' ') return false;
  }
  return true;
}

bool is_item(std::string_view line, std::size_t& marker_end, std::string& label) {
  const std::size_t at = indent_of(line);
  const std::string_view rest = line.substr(at);
  if (starts_with(rest, "- ") || starts_with(rest, "* ")) {
    marker_end = at + 2;
    label = "\\(bu";
    return true;
  }
  std::size_t d = 0;
  while (d < rest.size() && rest[d] >= '0' && rest[d] <= '9') ++d;
  if (d > 0 && d + 1 < rest.size() && rest[d] == '.' && rest[d + 1] == ' ') {
    marker_end = at + d + 2;
    label = std::string(rest.substr(0, d + 1));
    return true;
  }
  return false;
}

class Converter {
 public:
  Converter(std::string name, std::string section, std::ostream& out)
      : name_(std::move(name)), section_(std::move(section)), out_(out) {}

  void run(const std::vector<std::string>& lines) {
    std::size_t i = 0;
    while (i < lines.size()) {
      const std::string_view line = lines[i];
      if (trim(line).empty()) {
        ++i;
      } else if (starts_with(line, "```")) {
        i = code_block(lines, i + 1);
      } else if (starts_with(line, "#")) {
        heading(line);
        ++i;
      } else if (starts_with(trim(line), "|") && i + 1 < lines.size() &&
                 is_table_rule(lines[i + 1])) {
        i = table(lines, i);
      } else {
        std::size_t marker = 0;
        std::string label;
        if (is_item(line, marker, label)) {
          i = list(lines, i);
        } else {
          i = paragraph(lines, i);
        }
      }
    }
    close_nesting();
  }

 private:
  void heading(std::string_view line) {
    std::size_t level = 0;
    while (level < line.size() && line[level] == '#') ++level;
    const std::string text = plain(trim(line.substr(level)));
    close_nesting();
    if (level == 1) {
      std::string what = text;
      for (const std::string_view dash : {std::string_view(" - "), std::string_view(" \u2014 ")}) {
        const std::size_t at = text.find(dash);
        if (at != std::string::npos) what = text.substr(at + dash.size());
      }
      out_ << ".SH NAME\n" << escape(name_, true) << " \\- " << escape(what, false) << "\n";
      pending_description_ = true;
      return;
    }
    pending_description_ = false;
    if (level == 2) {
      out_ << ".SH " << escape(upper(text), false) << "\n";
    } else if (level == 3) {
      out_ << ".SS " << escape(text, false) << "\n";
    } else {
      out_ << ".PP\n\\fB" << escape(text, false) << "\\fR\n";
    }
  }

  void start_block() {
    if (pending_description_) {
      out_ << ".SH DESCRIPTION\n";
      pending_description_ = false;
    }
  }

  std::size_t paragraph(const std::vector<std::string>& lines, std::size_t i) {
    start_block();
    close_nesting();
    out_ << ".PP\n";
    while (i < lines.size() && !trim(lines[i]).empty() && !starts_with(lines[i], "```") &&
           !starts_with(lines[i], "#")) {
      std::size_t marker = 0;
      std::string label;
      if (is_item(lines[i], marker, label) || starts_with(trim(lines[i]), "|")) break;
      out_ << text_line(inline_text(trim(lines[i]))) << "\n";
      ++i;
    }
    return i;
  }

  void close_nesting() {
    if (nested_) out_ << ".RE\n";
    nested_ = false;
  }

  std::size_t list(const std::vector<std::string>& lines, std::size_t i) {
    start_block();
    while (i < lines.size()) {
      std::size_t marker = 0;
      std::string label;
      if (trim(lines[i]).empty()) {
        // A blank line ends the list unless an item or an indented line follows.
        std::size_t j = i + 1;
        while (j < lines.size() && trim(lines[j]).empty()) ++j;
        if (j < lines.size() && (is_item(lines[j], marker, label) || indent_of(lines[j]) >= 2)) {
          i = j;
          continue;
        }
        break;
      }
      if (!is_item(lines[i], marker, label)) break;
      const bool inner = indent_of(lines[i]) >= 2;
      if (inner && !nested_) {
        out_ << ".RS 4\n";
        nested_ = true;
      } else if (!inner && nested_) {
        close_nesting();
      }
      out_ << ".IP " << label << " " << (label == "\\(bu" ? 2 : 4) << "\n";
      out_ << text_line(inline_text(trim(std::string_view(lines[i]).substr(marker)))) << "\n";
      ++i;
      // Continuation lines: indented, and not an item of their own.
      while (i < lines.size() && !trim(lines[i]).empty() && indent_of(lines[i]) >= 2) {
        std::size_t m = 0;
        std::string l;
        if (is_item(lines[i], m, l)) break;
        if (starts_with(trim(lines[i]), "```")) {
          i = code_block(lines, i + 1);
          continue;
        }
        out_ << text_line(inline_text(trim(lines[i]))) << "\n";
        ++i;
      }
    }
    close_nesting();
    return i;
  }

  std::size_t code_block(const std::vector<std::string>& lines, std::size_t i) {
    start_block();
    out_ << ".PP\n.RS 4\n.nf\n";
    while (i < lines.size() && !starts_with(trim(lines[i]), "```")) {
      out_ << text_line(escape(lines[i], true)) << "\n";
      ++i;
    }
    out_ << ".fi\n.RE\n";
    return i + 1;
  }

  std::size_t table(const std::vector<std::string>& lines, std::size_t i) {
    start_block();
    close_nesting();
    const std::vector<std::string> head = table_cells(lines[i]);
    std::vector<std::vector<std::string>> rows;
    i += 2;
    while (i < lines.size() && starts_with(trim(lines[i]), "|")) {
      rows.push_back(table_cells(lines[i]));
      ++i;
    }
    std::vector<std::size_t> width(head.size(), 0);
    const auto measure = [&](const std::vector<std::string>& row) {
      for (std::size_t c = 0; c < row.size() && c < width.size(); ++c) {
        width[c] = std::max(width[c], display_width(plain(row[c])));
      }
    };
    measure(head);
    for (const auto& row : rows) measure(row);
    std::size_t total = 0;
    for (const std::size_t w : width) total += w + 2;
    if (total <= 78 + 2) {
      // Columns, as plain text.
      out_ << ".PP\n.RS 4\n.nf\n";
      const auto put = [&](const std::vector<std::string>& row) {
        std::string text;
        for (std::size_t c = 0; c < width.size(); ++c) {
          const std::string cell = c < row.size() ? plain(row[c]) : std::string();
          text += cell;
          if (c + 1 < width.size()) text += std::string(width[c] - display_width(cell) + 2, ' ');
        }
        out_ << text_line(escape(std::string(trim(text)), true)) << "\n";
      };
      put(head);
      std::string rule;
      for (std::size_t c = 0; c < width.size(); ++c) {
        rule += std::string(width[c], '-') + (c + 1 < width.size() ? "  " : "");
      }
      out_ << rule << "\n";
      for (const auto& row : rows) put(row);
      out_ << ".fi\n.RE\n";
      return i;
    }
    // Too wide: one tagged paragraph per row, the other cells named by their
    // column heading.
    for (const auto& row : rows) {
      out_ << ".TP\n" << text_line(inline_text(row.empty() ? "" : row[0])) << "\n";
      bool first = true;
      for (std::size_t c = 1; c < row.size(); ++c) {
        if (row[c].empty()) continue;
        if (!first) out_ << ".br\n";
        first = false;
        std::string cell;
        if (c < head.size() && !head[c].empty()) cell = head[c] + ": ";
        out_ << text_line(inline_text(cell + row[c])) << "\n";
      }
    }
    return i;
  }

  std::string name_;
  std::string section_;
  std::ostream& out_;
  bool pending_description_ = false;
  bool nested_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: md2man NAME SECTION VERSION INPUT.md OUTPUT\n";
    return 2;
  }
  const std::string name = argv[1];
  const std::string section = argv[2];
  const std::string version = argv[3];
  std::ifstream in(argv[4], std::ios::binary);
  if (!in) {
    std::cerr << "md2man: cannot read " << argv[4] << "\n";
    return 2;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::ostringstream page;
  const char* kind = section == "1" ? "User Commands" : "File Formats";
  page << ".TH \"" << escape(name, false) << "\" \"" << section << "\" \"\" \"speciation tools "
       << version << "\" \"" << kind << "\"\n";
  Converter(name, section, page).run(lines);
  std::ofstream out(argv[5], std::ios::binary | std::ios::trunc);
  out << page.str();
  out.close();
  if (!out) {
    std::cerr << "md2man: cannot write " << argv[5] << "\n";
    return 2;
  }
  return 0;
}
