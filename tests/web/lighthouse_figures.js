// Prints the figures the README gives from a Lighthouse JSON report:
// performance, accessibility and best practices, speed index, largest
// contentful paint, total byte weight, and every audit of those categories
// that did not pass.
// usage: node lighthouse_figures.js REPORT.json
const report = JSON.parse(require("fs").readFileSync(process.argv[2], "utf8"));
const score = (c) => (report.categories[c].score === null ? "none" : report.categories[c].score * 100);
const audit = (a) => report.audits[a];
console.log(`performance ${score("performance")}, accessibility ${score("accessibility")}, ` +
  `best practices ${score("best-practices")}`);
for (const a of ["first-contentful-paint", "speed-index", "largest-contentful-paint",
  "total-blocking-time", "cumulative-layout-shift", "total-byte-weight"])
  console.log(`${a}: ${audit(a).displayValue || audit(a).numericValue}`);
for (const c of ["performance", "accessibility", "best-practices"])
  for (const ref of report.categories[c].auditRefs) {
    const a = audit(ref.id);
    if (ref.weight > 0 && a.score !== null && a.score < 1)
      console.log(`  ${c}: ${a.id} ${a.score} ${a.displayValue || ""}`);
  }
