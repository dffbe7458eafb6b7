# Reads a file of Python statements (calls with keyword arguments, dotted assignments) and
# prints, per statement, what Python's own parser finds in it: one line "C <name>" or
# "A <dotted name>", then one line per keyword "K <name> <value>", with values in a canonical
# text form that the command-language test builds the same way from its parser's statements.
import ast
import sys


def canon(node):
    if isinstance(node, ast.Name):
        return "N:" + node.id
    if isinstance(node, ast.List) or isinstance(node, ast.Tuple):
        return "L[" + ",".join(canon(e) for e in node.elts) + "]"
    value = ast.literal_eval(node)
    if value is None:
        return "0:"
    if isinstance(value, bool):
        return "B:1" if value else "B:0"
    if isinstance(value, (int, float)):
        return "F:" + format(float(value), ".17g")
    if isinstance(value, str):
        return "S:" + value.encode("unicode_escape").decode("ascii")
    raise ValueError("unexpected value %r" % (value,))


def dotted(node):
    if isinstance(node, ast.Name):
        return node.id
    return dotted(node.value) + "." + node.attr


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        tree = ast.parse(f.read())
    out = []
    for stmt in tree.body:
        if isinstance(stmt, ast.Expr) and isinstance(stmt.value, ast.Call):
            call = stmt.value
            out.append("C " + dotted(call.func))
            for kw in call.keywords:
                out.append("K " + kw.arg + " " + canon(kw.value))
        elif isinstance(stmt, ast.Assign):
            out.append("A " + dotted(stmt.targets[0]))
            out.append("K = " + canon(stmt.value))
        else:
            raise ValueError("unexpected statement at line %d" % stmt.lineno)
    sys.stdout.write("\n".join(out) + "\n")


main()
