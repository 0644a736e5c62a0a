/*
 * Writes the report of one run as a single HTML page with its style, script and data inline.
 * write_page drives it: the section helpers turn the digest's totals into tables and SVG text and
 * stream them through Page, which buffers and throws when a write fails. The profile table takes
 * another path: table_row makes one JSON array per profile, write_page copies those arrays from a
 * scratch file into the page, and the script builds the visible rows in the browser. The field
 * order in table_row, the indices in the script and the data-key numbers of the headings therefore
 * have to change together. Names, paths and messages pass through html_text or json_text before
 * they reach the page.
 */
#include "report/html_page.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/system/run_end.h"
#include "version.h"

namespace report {
namespace {

// Indexed by class, in the order of the split arrays. The colours below, the fields table_row
// writes and the script's loop over six classes rely on the same order.
constexpr std::array<const char*, kClassCount> kClassNames = {
    "assigned", "mixture-assigned", "unassigned", "unknown", "non-volatile", "inert"};
// write_page pastes these into the script between single quotes, so a colour must not contain a
// quote.
constexpr std::array<const char*, kClassCount> kClassColours = {"#1b7837", "#a6dba0", "#f1a340",
                                                                "#d73027", "#762a83", "#9e9e9e"};
// Non-VOC mass overlaps the classes instead of adding to them, so it has its own colour and its
// own strip under each bar.
constexpr const char* kNonVocColour = "#333333";
// Limits the chart only; the table under it lists every species.
constexpr std::size_t kSpeciesDrawn = 20;

// The pattern must take exactly one double. snprintf cuts a longer result to 63 characters, so the
// buffer cannot overrun.
std::string format(const char* pattern, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

// A share as a per-cent text; "?" for an unknown value.
std::string percent(double share) {
  // The caller adds the per-cent sign: 0.8234 gives "82.3".
  return std::isnan(share) ? "?" : format("%.1f", 100.0 * share);
}

// JSON has no NaN or infinity, and a single one would make JSON.parse reject the whole table. The
// script shows null as an empty cell or "?" and sorts it last.
std::string json_number(double value, const char* pattern = "%.6g") {
  return std::isfinite(value) ? format(pattern, value) : "null";
}

// Gives the length in bytes of the multi-byte character that starts at i, or 0 if the bytes there
// are not valid UTF-8. i must be inside the text. Lead bytes C0 and C1 are left out because they
// could only start overlong forms of ASCII.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t n = 0;
  unsigned min_second = 0x80, max_second = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
    // encode a surrogate (U+D800 to U+DFFF), which UTF-8 forbids.
    if (lead == 0xE0) min_second = 0xA0;
    if (lead == 0xED) max_second = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    // F0 needs a second byte of at least 90 to reach U+10000; F4 allows at most 8F, which ends at
    // U+10FFFF.
    if (lead == 0xF0) min_second = 0x90;
    if (lead == 0xF4) max_second = 0x8F;
  } else {
    // Reached for ASCII, for a continuation byte without its lead, and for C0, C1 and F5 to FF.
    return 0;
  }
  // A character cut off by the end of the text is invalid. This test has to come before the reads
  // at i + 1 and beyond.
  if (i + n > text.size()) return 0;
  if (byte(i + 1) < min_second || byte(i + 1) > max_second) return 0;
  // The second byte was checked above against its narrower range, so the loop starts at the third.
  for (std::size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return n;
}

// Appends text with each character passed through `escape` (which returns
// nullptr for a character kept as it is); invalid UTF-8 becomes U+FFFD.
template <typename Escape>
std::string escaped(std::string_view text, Escape escape) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up never reach `escape`, so the callbacks deal with ASCII only.
    if (c >= 0x80) {
      const std::size_t n = utf8_sequence_length(text, i);
      if (n == 0) {
        // Only one byte is skipped, so a valid character right after the damage survives: E2 82 41
        // becomes two U+FFFD and then "A".
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(text.substr(i, n));
        i += n;
      }
      continue;
    }
    // An empty string from `escape` means "keep the character", so a callback cannot use it to
    // delete one.
    const std::string replacement = escape(static_cast<char>(c));
    if (replacement.empty())
      out += static_cast<char>(c);
    else
      out += replacement;
    ++i;
  }
  return out;
}

// Collects text and passes it to the file in large writes. It has no destructor that flushes, so
// the last text is lost unless flush() is called at the end. It does not close the file or call
// fflush; that stays with the file's owner.
class Page {
 public:
  // The path is kept as a reference and used only in the error message; the string must outlive
  // the Page.
  Page(std::FILE* file, const std::string& path) : file_(file), path_(path) {}
  Page& operator<<(std::string_view text) {
    buffer_.append(text);
    // The test follows the append, so the buffer can pass 64 KiB by the length of one piece, which
    // then goes out in the same write.
    if (buffer_.size() >= (1u << 16)) flush();
    return *this;
  }
  void flush() {
    // A short count from fwrite is a failure, such as a full disk. Throwing here spares every <<
    // in the section writers a check of its own.
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
      throw common::Failure::io("cannot write", path_, std::strerror(errno));
    buffer_.clear();
  }

 private:
  std::FILE* file_;
  const std::string& path_;
  std::string buffer_;
};

// The ids and class names here have to match those in the markup and in the script's row(). The
// print rules hide the filter controls, which have no use on paper.
constexpr std::string_view kStyle = R"(<style>
body{font:14px/1.4 system-ui,-apple-system,"Segoe UI",Roboto,Helvetica,Arial,sans-serif;color:#222;margin:1.5em auto;max-width:90em;padding:0 1em}
h1{font-size:1.5em;margin:.2em 0}h2{font-size:1.2em;margin:1.6em 0 .5em;border-bottom:1px solid #ccc}h3{font-size:1em;margin:1em 0 .3em}
table{border-collapse:collapse}td,th{padding:.15em .5em;text-align:left;vertical-align:middle}
.facts th{font-weight:normal;color:#555}.num{text-align:right;font-variant-numeric:tabular-nums}
.counts{display:flex;flex-wrap:wrap;gap:.6em;margin:.8em 0}.counts div{border:1px solid #ccc;border-radius:4px;padding:.3em .8em;min-width:7em}
.counts b{display:block;font-size:1.4em}.warn{color:#b00020}
.list th,.list td,#profile-table th,#profile-table td{border-bottom:1px solid #e4e4e4}
#profile-table{font-size:.9em}#profile-table svg.bar{width:10em}#profile-table th{cursor:pointer;white-space:nowrap;background:#f4f4f4}#profile-table tr.flagged td:first-child{box-shadow:inset 3px 0 #d73027}
svg.bar{width:14em;height:1.1em;display:block}svg.bar.wide{width:36em;height:1.6em}.scroll{overflow-x:auto}.legend span{display:inline-block;margin-right:1em}
.legend i{display:inline-block;width:.9em;height:.9em;margin-right:.3em;vertical-align:-.1em}
.controls{margin:.5em 0}.controls input,.controls select,.controls button{font:inherit;margin-right:.5em}
.more{color:#555}figure{margin:.5em 0}figcaption{color:#555}
@media print{.controls,noscript{display:none}.scroll{overflow:visible}body{max-width:none;margin:0}h2{break-after:avoid}tr{break-inside:avoid}}
</style>
)";

// Runs in the browser on the arrays from table_row. update() filters and sorts, then calls
// render(), which clamps the page number and draws 100 rows. Equal keys fall back to the profile's
// order number, and null goes last in both directions. Cells are set through innerHTML, so a
// string field must go through esc(). bar() repeats the arithmetic of class_bar and has to change
// with it. COLOURS and NONVOC are placeholders that write_page fills in. The text must not contain
// a closing bracket followed by a double quote, which would end the raw string.
constexpr std::string_view kScript = R"(<script>
(function () {
  var data = JSON.parse(document.getElementById('profile-data').textContent);
  var colours = COLOURS, nonVoc = 'NONVOC';
  var body = document.querySelector('#profile-table tbody');
  var status = document.getElementById('table-status');
  var nameFilter = document.getElementById('name-filter');
  var flagFilter = document.getElementById('flag-filter');
  var pageSize = 100, page = 0, key = 0, dir = 1, shown = data;
  function esc(s) {
    return String(s).replace(/[&<>"]/g, function (c) {
      return {'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'}[c];
    });
  }
  function pct(v) { return v === null ? '' : (100 * v).toFixed(1); }
  function bar(r) {
    if (r[5] === null) return '';
    var total = 0, x = 0, s = '', title = [], i;
    for (i = 0; i < 6; i++) total += Math.max(r[5 + i], 0);
    var scale = total > 1 ? 100 / total : 100;
    for (i = 0; i < 6; i++) {
      var w = Math.max(r[5 + i], 0) * scale;
      if (w > 0) s += '<rect x="' + x.toFixed(2) + '" width="' + w.toFixed(2) + '" height="10" fill="' + colours[i] + '"/>';
      x += w;
    }
    var n = Math.min(Math.max(r[11] || 0, 0), 1) * 100;
    s += '<rect y="11" width="' + n.toFixed(2) + '" height="3" fill="' + nonVoc + '"/>';
    return '<svg class="bar" viewBox="0 0 100 14" preserveAspectRatio="none" role="img">' + s + '</svg>';
  }
  function row(r) {
    var cells = [r[0], esc(r[1]), esc(r[16]), esc(r[2]), r[3] === null ? (r[5] === null ? '' : '?') : r[3].toFixed(4),
                 pct(r[4]), bar(r), pct(r[6]), pct(r[7]), pct(r[8]), pct(r[9]), pct(r[10]), pct(r[11]),
                 r[12] === null ? '' : r[12], r[13] === null ? '' : r[13],
                 r[14] === null ? '' : r[14].toFixed(4), esc(r[17])];
    var text = [1, 2, 3, 6, 16];
    return '<tr' + (r[15] ? ' class="flagged"' : '') + '>' + cells.map(function (c, i) {
      return '<td' + (text.indexOf(i) >= 0 ? '' : ' class="num"') + '>' + c + '</td>';
    }).join('') + '</tr>';
  }
  function render() {
    var pages = Math.max(1, Math.ceil(shown.length / pageSize));
    page = Math.min(Math.max(page, 0), pages - 1);
    body.innerHTML = shown.slice(page * pageSize, (page + 1) * pageSize).map(row).join('');
    var first = shown.length ? page * pageSize + 1 : 0;
    status.textContent = 'Profiles ' + first + '-' + Math.min(shown.length, (page + 1) * pageSize) +
        ' of ' + shown.length + (shown.length < data.length ? ' (filtered from ' + data.length + ')' : '') +
        ', page ' + (page + 1) + ' of ' + pages;
    document.body.setAttribute('data-table-rows', String(shown.length));
  }
  function update() {
    var text = nameFilter.value.toLowerCase(), flag = +flagFilter.value;
    shown = data.filter(function (r) {
      return (!flag || (r[15] & flag)) && (!text || r[1].toLowerCase().indexOf(text) >= 0 ||
                                             r[16].toLowerCase().indexOf(text) >= 0);
    });
    shown.sort(function (a, b) {
      var x = a[key], y = b[key];
      if (x === y) return a[0] - b[0];
      if (x === null) return 1;
      if (y === null) return -1;
      return (x < y ? -1 : 1) * dir;
    });
    render();
  }
  document.querySelectorAll('#profile-table th').forEach(function (th) {
    th.addEventListener('click', function () {
      var k = +th.getAttribute('data-key');
      dir = k === key ? -dir : 1;
      key = k;
      update();
    });
  });
  nameFilter.addEventListener('input', function () { page = 0; update(); });
  flagFilter.addEventListener('change', function () { page = 0; update(); });
  document.getElementById('page-prev').addEventListener('click', function () { page--; render(); });
  document.getElementById('page-next').addEventListener('click', function () { page++; render(); });
  // A name after # in the address fills the filter: report.html#P0042.
  if (location.hash.length > 1) nameFilter.value = decodeURIComponent(location.hash.slice(1));
  update();
})();
</script>
)";

std::string legend() {
  std::string out = "<p class=\"legend\">";
  for (std::size_t c = 0; c < kClassCount; ++c)
    out += std::string("<span><i style=\"background:") + kClassColours[c] + "\"></i>" +
           kClassNames[c] + "</span>";
  // The swatch is only .3em high, like the thin strip it explains.
  out += std::string("<span><i style=\"background:") + kNonVocColour +
         ";height:.3em\"></i>non-VOC (thin line below, overlaps the classes)</span></p>\n";
  return out;
}

// id and label go into the markup unescaped, so pass literals only. With `warn` the card turns red
// only above zero: a count of 0 errors stays plain.
std::string count_card(const char* id, const std::string& label, long value, bool warn = false) {
  return std::string("<div") + (warn && value > 0 ? " class=\"warn\"" : "") + "><b id=\"" + id +
         "\">" + std::to_string(value) + "</b>" + label + "</div>";
}

// Draws the bins in a fixed 640 x 210 view box, scaled so that the fullest bin takes the whole
// plot height.
std::string histogram(const RunDigest& digest) {
  const auto& bins = digest.bins();
  // At least 1, so a run without profiles draws flat bars instead of dividing by zero.
  const long top = std::max<long>(1, *std::max_element(bins.begin(), bins.end()));
  // The axis line below has these sums written out: it ends at x = 50 + 560 = 610 and lies at y =
  // 16 + 154 = 170. Change them together.
  constexpr double kLeft = 50, kWidth = 560, kHeight = 154, kTop = 16;
  // With 20 bins a step is 28 units. The "i * 5" labels and the caption's "5 % bins" hold for that
  // number of bins only.
  const double step = kWidth / RunDigest::kBins;
  std::string svg =
      "<svg viewBox=\"0 0 640 210\" width=\"640\" height=\"210\" role=\"img\" "
      "aria-label=\"Profiles by assigned share of mass\" font-size=\"11\">\n";
  for (int i = 0; i < RunDigest::kBins; ++i) {
    const double h =
        kHeight * static_cast<double>(bins[static_cast<std::size_t>(i)]) / static_cast<double>(top);
    // SVG's y grows downwards, so a bar starts at the base line less its height. With 5 profiles
    // in a bin and 10 in the fullest, h is 77 and y is 93. The 1 added to x and the 2 taken off
    // the width leave a gap between neighbours.
    svg += "<rect x=\"" + format("%.1f", kLeft + i * step + 1) + "\" y=\"" +
           format("%.1f", kTop + kHeight - h) + "\" width=\"" + format("%.1f", step - 2) +
           "\" height=\"" + format("%.1f", h) + "\" fill=\"" + kClassColours[kAssigned] +
           "\"><title>" + std::to_string(i * 5) + "-" + std::to_string(i * 5 + 5) +
           " %: " + std::to_string(bins[static_cast<std::size_t>(i)]) +
           " profiles</title></rect>\n";
    // Empty bins get no number. The number sits 3 units above its bar; for the fullest bin that is
    // y = 13, inside the margin kTop leaves.
    if (bins[static_cast<std::size_t>(i)] > 0)
      svg += "<text x=\"" + format("%.1f", kLeft + (i + 0.5) * step) + "\" y=\"" +
             format("%.1f", kTop + kHeight - h - 3) + "\" text-anchor=\"middle\">" +
             std::to_string(bins[static_cast<std::size_t>(i)]) + "</text>\n";
  }
  svg += "<line x1=\"50\" y1=\"170\" x2=\"610\" y2=\"170\" stroke=\"#555\"/>\n";
  // Six ticks, 112 units apart, from x = 50 for 0 % to x = 610 for 100 %.
  for (int p = 0; p <= 100; p += 20)
    svg += "<text x=\"" + format("%.1f", kLeft + kWidth * p / 100.0) +
           "\" y=\"185\" text-anchor=\"middle\">" + std::to_string(p) + " %</text>\n";
  svg +=
      "<text x=\"330\" y=\"203\" text-anchor=\"middle\">assigned share of the profile's mass "
      "(AsnFrc)</text>\n<text x=\"12\" y=\"90\" transform=\"rotate(-90 12 90)\" "
      "text-anchor=\"middle\">profiles</text>\n</svg>\n";
  return svg;
}

// Points to entries of the digest's species container, so rows are valid only while that container
// lives unchanged.
struct SpeciesRow {
  const std::string* name;
  const SpeciesTotal* total;
};

std::vector<SpeciesRow> species_by_mass(const RunDigest& digest) {
  std::vector<SpeciesRow> rows;
  for (const auto& [name, total] : digest.species()) rows.push_back({&name, &total});
  // Heaviest first. Equal masses are ordered by name, so the order does not depend on how
  // std::sort treats ties.
  std::sort(rows.begin(), rows.end(), [](const SpeciesRow& a, const SpeciesRow& b) {
    if (a.total->mass != b.total->mass) return a.total->mass > b.total->mass;
    return *a.name < *b.name;
  });
  return rows;
}

// Expects rows sorted by falling mass: the first one sets the scale and the first kSpeciesDrawn
// are drawn. `profiles` is a divisor and must not be 0.
std::string species_chart(const std::vector<SpeciesRow>& rows, double profiles) {
  const std::size_t n = std::min(rows.size(), kSpeciesDrawn);
  if (n == 0) return "<p>No GSPRO lines.</p>\n";
  // The tiny floor keeps the division below defined when the largest mass is 0 or negative.
  const double top = std::max(rows.front().total->mass, 1e-300);
  // 18 units per species and 6 of margin: 20 species give a height of 366.
  std::string svg = "<svg viewBox=\"0 0 620 " + std::to_string(18 * n + 6) +
                    "\" width=\"620\" height=\"" + std::to_string(18 * n + 6) +
                    "\" role=\"img\" aria-label=\"Model species by mass\" font-size=\"11\">\n";
  for (std::size_t i = 0; i < n; ++i) {
    const double y = 3 + 18.0 * static_cast<double>(i);
    // With 50 as the top mass, a mass of 12.5 gives a bar of 105 units and its label at x = 225;
    // over 100 profiles the label reads "12.5 %". A negative mass draws no bar.
    const double w = std::max(0.0, 420.0 * rows[i].total->mass / top);
    svg += "<text x=\"110\" y=\"" + format("%.1f", y + 12) + "\" text-anchor=\"end\">" +
           html_text(*rows[i].name) + "</text><rect x=\"116\" y=\"" + format("%.1f", y + 2) +
           "\" width=\"" + format("%.1f", w) + "\" height=\"13\" fill=\"#2166ac\"/><text x=\"" +
           format("%.1f", 120 + w) + "\" y=\"" + format("%.1f", y + 12) + "\">" +
           percent(rows[i].total->mass / profiles) + " %</text>\n";
  }
  return svg + "</svg>\n";
}

void write_species(Page& page, const RunDigest& digest, const MolecularWeights& weights) {
  const std::vector<SpeciesRow> rows = species_by_mass(digest);
  // At least 1, because the shares and the mean split factor are divided by it.
  const double profiles = std::max(1.0, static_cast<double>(digest.profiles()));
  page << "<section id=\"species\"><h2>Model species that carry most mass</h2>\n"
       << "<p>Share of the run's mass: each profile's GSPRO mass fractions, every profile "
          "counted once, over "
       << std::to_string(digest.profiles()) << " profiles.</p>\n<figure>"
       << species_chart(rows, profiles) << "</figure>\n";
  // The table is built as a string first, since the warning about missing species stands above it
  // and needs the full count.
  long missing = 0;
  std::string table;
  for (const SpeciesRow& r : rows) {
    const auto mw = weights.find(*r.name);
    // Empty weights mean there is nothing to compare with: no species counts as missing and the
    // weight cells stay blank.
    const bool listed = weights.empty() || mw != weights.end();
    if (!listed) ++missing;
    // Shares and split factors are means over all profiles of the run, not only over those that
    // contain the species.
    table += "<tr><td>" + html_text(*r.name) + "</td><td class=\"num\">" +
             (mw == weights.end() ? std::string(listed ? "" : "not in the model species file")
                                  : format("%.2f", mw->second)) +
             "</td><td class=\"num\">" + percent(r.total->mass / profiles) +
             "</td><td class=\"num\">" + std::to_string(r.total->profiles) +
             "</td><td class=\"num\">" + format("%.4e", r.total->moles / profiles) + "</td></tr>\n";
  }
  if (missing > 0)
    page << "<p class=\"warn\" id=\"species-missing\">" << std::to_string(missing)
         << " model species of the GSPRO file are not in the model species file.</p>\n";
  page << "<details><summary>All " << std::to_string(rows.size())
       << " model species</summary>\n<table class=\"list\"><thead><tr><th>Model species</th>"
          "<th>Mol. weight</th><th>% of mass</th><th>Profiles</th><th>Mean split factor "
          "(mol per unit mass)</th></tr></thead><tbody>\n"
       << table << "</tbody></table></details></section>\n";
}

// `profiles` divides every share, so it must be above 0; write_page passes at least 1.
void write_behind(Page& page, const BehindTotals& totals, double profiles) {
  page << "<section id=\"behind\"><h2>Compounds behind unassigned, non-volatile and unknown "
          "mass</h2>\n<p>From the run's input, each compound line classed as the mechanism "
          "classes it; the share of the run's mass (every profile counted once, over "
       << format("%.0f", profiles)
       << " profiles) and the profiles it appears in. The 20 largest of each class.</p>\n";
  for (std::size_t c = 0; c < kBehindCount; ++c) {
    std::vector<std::pair<const std::string*, const BehindTotal*>> rows;
    for (const auto& [name, total] : totals[c]) rows.emplace_back(&name, &total);
    // Largest share first; the stable sort leaves compounds of equal share in the order of their
    // container.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return a.second->share > b.second->share;
    });
    page << "<h3>" << kBehindNames[c] << ": " << std::to_string(rows.size()) << " compounds</h3>\n";
    // A class without compounds keeps its heading with the count 0 but gets no table.
    if (rows.empty()) continue;
    page << "<table class=\"list\" id=\"behind-" << kBehindNames[c]
         << "\"><thead><tr><th>Compound</th><th>% of mass</th><th>Profiles</th></tr></thead>"
            "<tbody>\n";
    // 0.00005 is 0.005 %, about the least that "%.2f" rounds up to 0.01. Below it the cell would
    // read 0.00, so "<0.01" is shown: a share of 0.003 over 100 profiles is 0.003 %.
    for (std::size_t i = 0; i < rows.size() && i < 20; ++i)
      page << "<tr><td>" << html_text(*rows[i].first) << "</td><td class=\"num\">"
           << (rows[i].second->share / profiles < 0.00005
                   ? std::string("&lt;0.01")
                   : format("%.2f", 100.0 * rows[i].second->share / profiles))
           << "</td><td class=\"num\">" << std::to_string(rows[i].second->profiles)
           << "</td></tr>\n";
    page << "</tbody></table>\n";
  }
  page << "</section>\n";
}

void write_provenance(Page& page, const PageSources& sources) {
  page << "<section id=\"provenance\"><h2>Provenance</h2>\n<p>Written by <span "
          "id=\"program-version\">runreport "
       << html_text(common::kVersion) << "</span>";
  // With no time given, the whole "written-at" element is left out.
  if (!sources.written_at.empty())
    page << " at <span id=\"written-at\">" << html_text(sources.written_at) << "</span>";
  page << " from these files (SHA-256 as <code>sha256sum</code> prints it):</p>\n<table "
          "class=\"list\"><thead><tr><th>File</th><th>Name</th><th>Bytes</th><th>SHA-256</th>"
          "</tr></thead><tbody>\n";
  // An empty hash marks a file that could not be read; its row still appears, so the list of
  // sources stays complete.
  for (const PageSources::File& f : sources.files)
    page << "<tr><td>" << html_text(f.role) << "</td><td>" << html_text(f.path)
         << "</td><td class=\"num\">" << std::to_string(f.digest.size) << "</td><td><code>"
         << (f.digest.sha256.empty() ? "not readable" : f.digest.sha256) << "</code></td></tr>\n";
  page << "</tbody></table>\n";
  if (!sources.more_files.empty()) page << "<p>" << html_text(sources.more_files) << "</p>\n";
  page << "</section>\n";
}

// Writes one list of flagged profiles, or nothing at all, not even a heading, when none has the
// flag. title and explanation go out unescaped and may hold only literal text.
void write_list(Page& page, const RunDigest& digest, Flag flag, const char* title,
                const char* explanation) {
  const long count = digest.flagged(flag);
  if (count == 0) return;
  // May hold fewer profiles than `count`; the note after the table gives the difference.
  const std::vector<ProfileView> views = digest.listed(flag);
  // The Name and Compounds columns depend on what the digest knows. The rows below test the same
  // two conditions, or cells would slip under the wrong heading.
  page << "<h3>" << title << ": " << std::to_string(count) << "</h3>\n<p>" << explanation
       << "</p>\n<table class=\"list\"><thead><tr><th>#</th><th>Profile</th>"
       << (digest.named() ? "<th>Name</th>" : "") << "<th>Msg</th>"
       << "<th>Assigned %</th><th>Class split</th><th>GSPRO fractions</th><th>CSV line</th>"
       << (digest.behind_known() ? "<th>Compounds behind unassigned, non-volatile, unknown</th>"
                                 : "")
       << "</tr></thead><tbody>\n";
  for (const ProfileView& v : views) {
    // Rows of another kind, such as errors, carry no figures, so their cells stay blank instead of
    // showing zeros.
    const bool figures = v.row.kind == RowKind::kProfile;
    page << "<tr><td class=\"num\">" << std::to_string(v.order) << "</td><td>"
         << html_text(v.row.name)
         << (digest.named() ? "</td><td>" + html_text(v.title) : std::string()) << "</td><td>"
         << html_text(row_message(v.row)) << "</td><td class=\"num\">"
         << (figures ? percent(v.row.figures[kAsnFrc]) : "") << "</td><td>"
         << (figures ? class_bar(v.split, v.row.figures[kNVOCfrc]) : "")
         << "</td><td class=\"num\">" << (figures ? format("%.4f", v.fraction_sum) : "")
         << "</td><td class=\"num\">" << std::to_string(v.summary_line)
         << (digest.behind_known() ? "</td><td>" + html_text(v.behind) : std::string())
         << "</td></tr>\n";
  }
  page << "</tbody></table>\n";
  // With 260 flagged and 50 listed this reads "210 more". The table's filter menu has an option
  // for each flag passed to this function.
  if (count > static_cast<long>(views.size()))
    page << "<p class=\"more\">" << std::to_string(count - static_cast<long>(views.size()))
         << " more: choose this kind in the profile table below.</p>\n";
}

}  // namespace

// Keeps every ASCII character, control characters included, and repairs only invalid UTF-8.
std::string valid_utf8(std::string_view text) {
  return escaped(text, [](char) { return std::string(); });
}

// Fits element text and attribute values in either kind of quote. The input is read once and
// replacements are not read again, so the & of "&lt;" is not escaped a second time. Text that is
// already escaped would be, so call it once per string.
std::string html_text(std::string_view text) {
  return escaped(text, [](char c) -> std::string {
    switch (c) {
      case '&':
        return "&amp;";
      case '<':
        return "&lt;";
      case '>':
        return "&gt;";
      case '"':
        return "&quot;";
      case '\'':
        return "&#39;";
      default:
        // Control characters other than tab become U+FFFD, line breaks included, so a name with a
        // newline stays on one line with a visible mark.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return "\xEF\xBF\xBD";
        return {};
    }
  });
}

// Returns the string with its quotes. Besides what JSON requires, it escapes <, > and &, because
// the data stands inside a script element: a name containing "</script>" would otherwise end that
// element early. JSON.parse restores the characters.
std::string json_text(std::string_view text) {
  std::string out = "\"";
  out += escaped(text, [](char c) -> std::string {
    if (c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' ||
        static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(c));
      return buffer;
    }
    return {};
  });
  out += '"';
  return out;
}

// Draws the shares side by side in a box of 100 x 14 units: classes from y = 0 to 10, the non-VOC
// strip from 11 to 14. The CSS sets the real size, and preserveAspectRatio "none" lets the box
// stretch to it.
std::string class_bar(const std::array<double, kClassCount>& split, double non_voc,
                      const char* css_class) {
  double total = 0.0;
  for (double v : split) total += std::max(v, 0.0);
  // Shares that add up to more than 1 are shrunk to fit: 0.9 and 0.3 get a scale of 83.33 and
  // widths of 75 and 25. A smaller total is not stretched, so 0.7 leaves the last 30 units empty.
  const double scale = total > 1.0 ? 100.0 / total : 100.0;
  std::string svg = std::string("<svg class=\"") + css_class +
                    "\" viewBox=\"0 0 100 14\" preserveAspectRatio=\"none\" role=\"img\"><title>";
  // The tooltip gives the shares as they came, unscaled and with their sign, so it can differ from
  // the drawn widths.
  for (std::size_t c = 0; c < kClassCount; ++c)
    svg += std::string(c ? ", " : "") + kClassNames[c] + " " + percent(split[c]) + " %";
  svg += ", non-VOC " + percent(non_voc) + " %</title>";
  double x = 0.0;
  for (std::size_t c = 0; c < kClassCount; ++c) {
    const double w = std::max(split[c], 0.0) * scale;
    if (w > 0.0)
      svg += "<rect x=\"" + format("%.2f", x) + "\" width=\"" + format("%.2f", w) +
             "\" height=\"10\" fill=\"" + kClassColours[c] + "\"/>";
    x += w;
  }
  // An unknown share draws a strip of zero width; the tooltip shows it as "?".
  const double n = std::clamp(std::isnan(non_voc) ? 0.0 : non_voc, 0.0, 1.0) * 100.0;
  return svg + "<rect y=\"11\" width=\"" + format("%.2f", n) + "\" height=\"3\" fill=\"" +
         kNonVocColour + "\"/></svg>";
}

// Returns one JSON array, with no comma or line break after it; whoever joins rows has to add the
// commas. Positions: 0 to 2 order, name and message, 3 and 4 the input weight and assigned share,
// 5 to 10 the classes, 11 non-VOC, 12 and 13 the counts, 14 the fraction sum, 15 flags, 16 title,
// 17 compounds behind. A new field belongs at the end, or every later index in the script and the
// headings shifts.
std::string table_row(const ProfileView& v) {
  const SummaryRow& r = v.row;
  const bool figures = r.kind == RowKind::kProfile;
  std::string out = "[";
  // The opening bracket is the first character, so a size above 1 means a field is already there
  // and a comma is due.
  const auto field = [&out](const std::string& text) {
    if (out.size() > 1) out += ',';
    out += text;
  };
  field(std::to_string(v.order));
  field(json_text(r.name));
  field(json_text(row_message(r)));
  // The script tells two cases of a null weight apart: with class shares present the cell shows
  // "?", without them it stays blank.
  for (Figure f : {kInputWt, kAsnFrc}) field(figures ? json_number(r.figures[f]) : "null");
  for (double s : v.split) field(figures ? json_number(s) : "null");
  field(figures ? json_number(r.figures[kNVOCfrc]) : "null");
  // A negative count means the number is not known.
  for (int count : {r.compounds, r.lines})
    field(figures && count >= 0 ? std::to_string(count) : "null");
  field(figures ? json_number(v.fraction_sum, "%.7g") : "null");
  // A bit mask: the script tests it against the value of the chosen filter option (1, 2, 4, 8, or
  // 15 for all four). New flag bits need matching options in write_page.
  field(std::to_string(v.flags));
  field(json_text(v.title));
  field(json_text(v.behind));
  out += ']';
  return out;
}

// Writes the whole page in order to `out`, which stays open. table_rows must be readable and hold
// the table_row arrays already joined by commas. A failed read or write throws and leaves a
// partial page behind.
void write_page(std::FILE* out, const std::string& out_path, const PageSources& sources,
                const RunDigest& digest, const MolecularWeights& weights, std::FILE* table_rows) {
  Page page(out, out_path);
  page << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
       << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
       << "<title>Run report: " << html_text(sources.output) << "</title>\n"
       << kStyle << "</head><body>\n";

  // Header.
  page << "<header><h1>Run report: " << html_text(sources.output) << "</h1>\n"
       << "<table class=\"facts\"><tbody>\n<tr><th>Mechanism</th><td id=\"mech\">"
       << html_text(sources.mech) << "</td></tr>\n<tr><th>Input</th><td>"
       << html_text(sources.input) << "</td></tr>\n<tr><th>CSV summary</th><td>"
       << html_text(sources.summary_path) << "</td></tr>\n<tr><th>GSPRO file</th><td>"
       << html_text(sources.gspro_path) << "</td></tr>\n";
  if (!sources.species_path.empty())
    page << "<tr><th>Model species file</th><td>" << html_text(sources.species_path)
         << "</td></tr>\n";
  page << "</tbody></table>\n";
  // Profiles without mass are left out here because they have a card of their own, while the first
  // list below puts both under one heading.
  const long errors = digest.errors(RowKind::kError) + digest.errors(RowKind::kNotFound);
  long marked = 0;
  for (char letter : {'a', 'b', 'c', 'd'}) marked += digest.marked(letter);
  page << "<div class=\"counts\">" << count_card("count-profiles", "profiles", digest.profiles())
       << count_card("count-errors", "errors", errors, true)
       << count_card("count-no-mass", "without mass", digest.errors(RowKind::kNoMass), true)
       << count_card("count-notes", "with notes [a]-[d]", marked)
       << count_card("count-low", "assigned share below 80 %", digest.flagged(kFlagLow), true)
       << count_card("count-gspro-lines", "GSPRO lines", digest.gspro_lines())
       << count_card("count-species", "model species", static_cast<long>(digest.species().size()))
       << "</div>\n";
  // A letter is named if its note is set or a profile carries it, so "[b] 0 profiles" can appear.
  // The plural follows the count: "1 profile", "2 profiles".
  std::string notes;
  for (char letter : {'a', 'b', 'c', 'd'})
    if (digest.note(letter) || digest.marked(letter) > 0)
      notes += std::string(notes.empty() ? "" : ", ") + "[" + letter + "] " +
               std::to_string(digest.marked(letter)) + " profile" +
               (digest.marked(letter) == 1 ? "" : "s");
  if (!notes.empty())
    page << "<p>Notes: " << notes
         << " ([a] defines the unknown-mass mixture, [b] the unassigned-moles mixture, [c] "
            "received the unknown-mass mixture, [d] holds compounds taken by the "
            "unassigned-moles mixture).</p>\n";
  if (digest.ended_early())
    page << "<p class=\"warn\" id=\"ended-early\">The run ended at an error: the summary's last "
            "row is an error row, and profiles after it were not assigned.</p>\n";
  page << "</header>\n";

  // Profiles to look at first.
  page << "<section id=\"attention\"><h2>Profiles to look at first</h2>\n";
  // Tests the same four flags as the four write_list calls below, so this sentence appears exactly
  // when all of them write nothing.
  if (digest.flagged(kFlagError) + digest.flagged(kFlagNotNormalised) + digest.flagged(kFlagLow) +
          digest.flagged(kFlagNote) ==
      0)
    page << "<p>Nothing to look at: every profile was assigned without note, at least 80 % of "
            "its mass went to model species, and its GSPRO mass fractions add up to 1.</p>\n";
  write_list(page, digest, kFlagError, "Errors and profiles without mass",
             "Rows of the summary for profiles that could not be assigned.");
  write_list(page, digest, kFlagNotNormalised, "GSPRO fractions that do not add up to 1",
             "The mass fractions of the profile's GSPRO lines add up to more than 0.001 away "
             "from 1: part of its mass reaches no line, or its masses were negative.");
  write_list(page, digest, kFlagLow, "Assigned share below 80 %",
             "Lowest first: the share of the profile's mass that went to model species.");
  write_list(page, digest, kFlagNote, "Profiles with notes [a]-[d]",
             "Profiles that define or use a mixture.");
  page << legend() << "</section>\n";

  // Distribution and mean split.
  page << "<section id=\"share\"><h2>Assigned share of mass</h2>\n<figure>" << histogram(digest)
       << "<figcaption>" << std::to_string(digest.profiles()) << " profiles by AsnFrc, 5 % bins";
  // Explains why an end bin can hold shares that its label does not cover.
  if (digest.out_of_range() > 0)
    page << "; " << std::to_string(digest.out_of_range())
         << " shares outside 0-100 % are counted in the end bins";
  page << ".</figcaption></figure>\n<h3>Mean class split over the run</h3>\n"
       << class_bar(digest.mean_split(), digest.mean_non_voc(), "bar wide") << "\n<p>";
  // The same means as in the bar, as plain text, so they can be read without the tooltip and on
  // paper.
  const auto mean = digest.mean_split();
  for (std::size_t c = 0; c < kClassCount; ++c)
    page << (c ? ", " : "") << kClassNames[c] << " " << percent(mean[c]) << " %";
  page << "; non-VOC " << percent(digest.mean_non_voc()) << " %.</p>\n"
       << legend() << "</section>\n";

  write_species(page, digest, weights);
  // A null pointer means the compounds behind the classes were not gathered, and the section is
  // left out.
  if (sources.behind != nullptr)
    write_behind(page, *sources.behind, std::max(1.0, static_cast<double>(digest.profiles())));
  write_provenance(page, sources);

  // The profile table.
  page << "<section id=\"profiles\"><h2>All profiles</h2>\n"
       << "<p>Every row of the summary; click a column heading to sort, type part of a name "
          "to filter. Shares in per cent.</p>\n"
       << "<div class=\"controls\"><input id=\"name-filter\" type=\"search\" "
          "placeholder=\"Profile name\" aria-label=\"Filter by profile name\">"
       << "<select id=\"flag-filter\" aria-label=\"Show\"><option value=\"0\">all profiles"
       << "</option><option value=\"15\">to look at</option><option value=\"1\">errors, no mass"
       << "</option><option value=\"2\">GSPRO fractions not adding up to 1</option>"
       << "<option value=\"4\">assigned share below 80 %</option><option value=\"8\">notes "
          "[a]-[d]</option></select>"
       << "<button id=\"page-prev\" type=\"button\">&lt; previous</button>"
       << "<button id=\"page-next\" type=\"button\">next &gt;</button>"
       << "<span id=\"table-status\"></span></div>\n"
       << "<noscript><p>The profile table needs script; the sections above are complete "
          "without it.</p></noscript>\n"
       << legend()
       << "<div class=\"scroll\"><table id=\"profile-table\"><thead><tr><th data-key=\"0\">#</th>"
       << "<th data-key=\"1\">Profile</th><th data-key=\"16\">Name</th>"
       << "<th data-key=\"2\">Msg</th>"
       << "<th data-key=\"3\">InputWt</th><th data-key=\"4\">Assigned</th>"
       << "<th data-key=\"5\">Class split</th><th data-key=\"6\">Mixture</th>"
       << "<th data-key=\"7\">Unassigned</th>"
       << "<th data-key=\"8\">Unknown</th><th data-key=\"9\">Non-vol.</th>"
       << "<th data-key=\"10\">Inert</th><th data-key=\"11\">Non-VOC</th>"
       << "<th data-key=\"12\">Compounds</th><th data-key=\"13\">GSPRO lines</th>"
       << "<th data-key=\"14\">Fraction sum</th><th data-key=\"17\">Compounds behind "
          "unassigned, non-volatile, unknown</th></tr></thead><tbody></tbody></table></div>\n"
       << "</section>\n<script type=\"application/json\" id=\"profile-data\">[";
  page.flush();
  // Goes back to the first row. C also requires a repositioning call between writing to a stream
  // and reading from it.
  if (std::fseek(table_rows, 0, SEEK_SET) != 0)
    throw common::Failure::io("cannot read", "the profile table scratch file",
                              std::strerror(errno));
  // Copying in 64 KiB pieces keeps memory use the same however many profiles the run has.
  std::vector<char> chunk(1 << 16);
  for (;;) {
    const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), table_rows);
    if (n == 0) break;
    // Copied as it is: json_text has already escaped the strings, and a second pass would damage
    // the JSON.
    page << std::string_view(chunk.data(), n);
  }
  // fread returns 0 both at the end and on an error; without this test a read error would pass for
  // a complete table.
  if (std::ferror(table_rows))
    throw common::Failure::io("cannot read", "the profile table scratch file",
                              std::strerror(errno));
  // A copy, because the placeholders are replaced in it and kScript is constant.
  std::string script(kScript);
  std::string colours = "[";
  for (std::size_t c = 0; c < kClassCount; ++c)
    colours += std::string(c ? "," : "") + "'" + kClassColours[c] + "'";
  // Replaces the first match only and gives a JavaScript array such as ['#1b7837','#a6dba0',...].
  // If the placeholder is renamed in kScript alone, find gives npos and replace throws
  // std::out_of_range.
  script.replace(script.find("COLOURS"), 7, colours + "]");
  // The quotes around NONVOC in the script stay and enclose the colour.
  script.replace(script.find("NONVOC"), 6, kNonVocColour);
  // The data element has to come before the script, which looks it up by id as soon as it runs.
  page << "]</script>\n" << script << "</body></html>\n";
  // Sends out the rest of the buffer; without it the end of the page, script included, could be
  // missing.
  page.flush();
}

}  // namespace report
