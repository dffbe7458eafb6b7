"""CPython's own reading of converted scripts. For each script given: the module must parse, open
with `import logging`, `import PyKEL`, the logging module set to show INFO records on standard
error (`logging.basicConfig(level=logging.INFO, format="%(message)s")`) and
`kel = PyKEL.KELApp()`, and hold nothing else but expression statements
that call a method of `kel` with keyword arguments only, each value a literal (ast.literal_eval)
and each string value one string literal of its own, or the pair record2py writes in the place of a
statement that does not parse: `logging.error` of one string, then `raise SystemExit(4)`, shown
as SystemExit and the string. Prints one line per call, the values in a
form a test can compare bytes with: strings as 's' and the hex of their UTF-8 bytes, ints as 'i'
and the number, floats as 'f' and repr, bools and None by name, lists in brackets. A script that
breaks a rule ends the run with status 1 and the reason."""
import ast
import io
import sys
import tokenize


def fail(path, why):
    sys.stderr.write("%s: %s\n" % (path, why))
    sys.exit(1)


def shown(value):
    if isinstance(value, bool) or value is None:
        return repr(value)
    if isinstance(value, str):
        return "s" + value.encode("utf-8").hex()
    if isinstance(value, int):
        return "i%d" % value
    if isinstance(value, float):
        return "f" + repr(value)
    if isinstance(value, list):
        return "[" + ",".join(shown(v) for v in value) + "]"
    raise ValueError("a %s value" % type(value).__name__)


def string_nodes(node):
    return [n for n in ast.walk(node) if isinstance(n, ast.Constant) and isinstance(n.value, str)]


def judge(path):
    with open(path, "rb") as f:
        source = f.read()
    try:
        text = source.decode("utf-8")
        tree = ast.parse(source, filename=path)
    except (SyntaxError, ValueError, UnicodeDecodeError) as e:
        fail(path, "does not parse: %s" % e)
    body = tree.body
    opening = ast.parse('import logging\nimport PyKEL\n'
                        'logging.basicConfig(level=logging.INFO, format="%(message)s")\n').body
    if len(body) < 4 or [ast.dump(node) for node in body[:3]] != [ast.dump(node) for node in opening]:
        fail(path, "does not open with import logging, import PyKEL and the logging set to INFO")
    if ast.dump(body[3]) != ast.dump(ast.parse("kel = PyKEL.KELApp()").body[0]):
        fail(path, "does not make kel = PyKEL.KELApp()")
    lines = []
    stop_text = None
    for node in body[4:]:
        # The pair in the place of a statement that did not parse: logging.error of one string
        # literal, then raise SystemExit(4); shown as "SystemExit(" and the string ")".
        if stop_text is not None:
            if not isinstance(node, ast.Raise) or node.cause is not None:
                fail(path, "line %d: logging.error is not followed by raise SystemExit(4)" % node.lineno)
            exc = node.exc
            if not isinstance(exc, ast.Call) or not isinstance(exc.func, ast.Name) \
                    or exc.func.id != "SystemExit" or exc.keywords or len(exc.args) != 1 \
                    or not isinstance(exc.args[0], ast.Constant) or exc.args[0].value != 4:
                fail(path, "line %d raises something else than SystemExit(4)" % node.lineno)
            lines.append("SystemExit(%s)" % shown(stop_text))
            stop_text = None
            continue
        if isinstance(node, ast.Raise):
            fail(path, "line %d raises SystemExit without logging the reason first" % node.lineno)
        call = node.value if isinstance(node, ast.Expr) else None
        if isinstance(call, ast.Call) and isinstance(call.func, ast.Attribute) \
                and isinstance(call.func.value, ast.Name) and call.func.value.id == "logging":
            if call.func.attr != "error" or call.keywords or len(call.args) != 1 \
                    or not isinstance(call.args[0], ast.Constant) or not isinstance(call.args[0].value, str):
                fail(path, "line %d logs something else than logging.error of one string" % node.lineno)
            stop_text = call.args[0].value
            continue
        if not isinstance(call, ast.Call) or not isinstance(call.func, ast.Attribute) \
                or not isinstance(call.func.value, ast.Name) or call.func.value.id != "kel":
            fail(path, "line %d is no call of a method of kel" % node.lineno)
        if call.args:
            fail(path, "line %d has positional arguments" % node.lineno)
        shown_args = []
        for keyword in call.keywords:
            if keyword.arg is None:
                fail(path, "line %d unpacks a mapping" % node.lineno)
            try:
                value = ast.literal_eval(keyword.value)
            except (ValueError, TypeError, SyntaxError, MemoryError, RecursionError) as e:
                fail(path, "line %d: %s is no literal (%s)" % (node.lineno, keyword.arg, e))
            # Each string value is one string token: no concatenation, no f-string.
            for s in string_nodes(keyword.value):
                segment = ast.get_source_segment(text, s)
                tokens = [t for t in tokenize.generate_tokens(io.StringIO(segment).readline)
                          if t.type == tokenize.STRING]
                if len(tokens) != 1 or tokens[0].string != segment:
                    fail(path, "line %d: %s is not one string literal" % (node.lineno, keyword.arg))
            shown_args.append("%s=%s" % (keyword.arg, shown(value)))
        lines.append("%s(%s)" % (call.func.attr, ",".join(shown_args)))
    if stop_text is not None:
        fail(path, "ends with logging.error and no raise SystemExit(4)")
    return lines


def main():
    for path in sys.argv[1:]:
        lines = judge(path)
        if len(sys.argv) == 2:
            sys.stdout.write("".join(line + "\n" for line in lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
