// Peer of the terrain module file tests: the document classes as the platform declares them,
// serialized and deserialized by the platform's own binary formatter.
//   TerrainNoise.exe write DIR     writes the sample documents DIR/<name>.txt and their
//                                  descriptions DIR/<name>.desc
//   TerrainNoise.exe describe FILE reads FILE and prints its description
// The description lists every saved field, floats as their bit patterns, nodes by index
// (serializedNodes, then output, then inputs breadth first).
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class SerializableRect {
    public float x, y, width, height;
    public SerializableRect(float x, float y, float width, float height) {
        this.x = x; this.y = y; this.width = width; this.height = height;
    }
}

[Serializable]
public class SerializableColor {
    public float r, g, b;
    public SerializableColor() {}
    public SerializableColor(float r, float g, float b) { this.r = r; this.g = g; this.b = b; }
}

[Serializable]
public class SerializableKeyframe {
    public float inTangent, outTangent, time, value;
    public SerializableKeyframe(float i, float o, float t, float v) { inTangent = i; outTangent = o; time = t; value = v; }
}

[Serializable]
public class Node {
    public string title;
    public SerializableRect rect;
    public int previewSize = 64;
    protected Node[] inputs;
    private int lastInputCount;
    protected bool hasOutput = true;

    public Node(string title, SerializableRect rect) { this.title = title; this.rect = rect; }
    public Node[] Inputs { get { return inputs; } }

    public void CreateInputs(int count) {
        if (count == lastInputCount) return;
        Node[] ports = new Node[count];
        if (inputs != null) for (int i = 0; i < count && i < inputs.Length; i++) ports[i] = inputs[i];
        inputs = ports;
        lastInputCount = count;
    }
    public void Connect(Node node, int port) { if (inputs != null && port < inputs.Length) inputs[port] = node; }
    public void SetHasOutput(bool v) { hasOutput = v; }

    public string DescribeTail(Func<Node, string> index) {
        return " title=" + D.S(title) + " rect=" + (rect == null ? "null" : D.F(rect.x) + "," + D.F(rect.y) + "," + D.F(rect.width) + "," + D.F(rect.height))
            + " previewSize=" + previewSize + " inputs=" + D.Nodes(inputs, index) + " lastInputCount=" + lastInputCount
            + " hasOutput=" + D.B(hasOutput);
    }
    public virtual string DescribeOwn() { return ""; }
}

[Serializable]
public class GeneratorNode : Node {
    public enum GENERATORTYPE { FBM = 0, RIDGED = 1, BILLOW = 2, CONST = 3 }
    public GENERATORTYPE type = GENERATORTYPE.FBM;
    public GENERATORTYPE lastType = GENERATORTYPE.FBM;
    public float frequency = 1, lacunarity = 2, persistence = 0.5f, gain = 0.5f, constValue = 0.5f;
    public int octaves = 4;
    public bool distance = true;
    public bool hasSeed = false;
    public float seed = 0;
    public GeneratorNode(int x, int y) : base("Generator", new SerializableRect(x, y, 200, 140)) {}
    public override string DescribeOwn() {
        return " type=" + (int)type + " lastType=" + (int)lastType + " frequency=" + D.F(frequency) + " lacunarity=" + D.F(lacunarity)
            + " persistence=" + D.F(persistence) + " gain=" + D.F(gain) + " constValue=" + D.F(constValue) + " octaves=" + octaves
            + " distance=" + D.B(distance) + " hasSeed=" + D.B(hasSeed) + " seed=" + D.F(seed);
    }
}

[Serializable]
public class OperatorNode : Node {
    public enum OPERATORTYPE { ABS, ADD, BLEND, CLAMP, EXPONENT, INVERT, MAX, MIN, MULTIPLY, POWER, SUBTRACT, TERRACE, TRANSLATE, DIVIDE, CURVE, WEIGHT }
    public OPERATORTYPE type = OPERATORTYPE.ABS;
    public OPERATORTYPE lastType = OPERATORTYPE.ABS;
    public float min = -1, max = 1, exponent = 1, x = 0.5f, y = 0.5f, z = 0.5f, scale = 1, scaleBias = 0.5f, fallOff = 0, power = 1;
    public bool inverted = false;
    public float in1 = -1, out1 = 1, in2 = -1, out2 = 1;
    [NonSerialized] public object curve;
    public SerializableKeyframe[] keyframes;
    public OperatorNode(int x, int y) : base("Operator", new SerializableRect(x, y, 200, 150)) {}
    public override string DescribeOwn() {
        string ks = "null";
        if (keyframes != null) {
            var parts = new List<string>();
            foreach (var k in keyframes) parts.Add(k == null ? "null" : "(" + D.F(k.inTangent) + "," + D.F(k.outTangent) + "," + D.F(k.time) + "," + D.F(k.value) + ")");
            ks = "[" + string.Join(",", parts.ToArray()) + "]";
        }
        return " type=" + (int)type + " lastType=" + (int)lastType + " min=" + D.F(min) + " max=" + D.F(max) + " exponent=" + D.F(exponent)
            + " x=" + D.F(x) + " y=" + D.F(y) + " z=" + D.F(z) + " scale=" + D.F(scale) + " scaleBias=" + D.F(scaleBias)
            + " fallOff=" + D.F(fallOff) + " power=" + D.F(power) + " inverted=" + D.B(inverted) + " in1=" + D.F(in1)
            + " out1=" + D.F(out1) + " in2=" + D.F(in2) + " out2=" + D.F(out2) + " keyframes=" + ks;
    }
}

[Serializable]
public class OutputNode : Node {
    public enum OUTPUTTYPE { HEIGHTMAP, COLORMAP, NORMALMAP }
    public OUTPUTTYPE type = OUTPUTTYPE.HEIGHTMAP;
    public OUTPUTTYPE lastType = OUTPUTTYPE.HEIGHTMAP;
    public bool normalize, seamless, spherical;
    public float scale = 1;
    public SerializableColor color1 = new SerializableColor(0, 0, 0), color2 = new SerializableColor(0, 0, 1),
        color3 = new SerializableColor(0, 1, 0), color4 = new SerializableColor(1, 1, 1);
    public float color1Pos = -1, color2Pos = -0.5f, color3Pos = 0.5f, color4Pos = 1;
    public OutputNode(int x, int y) : base("Output", new SerializableRect(x, y, 300, 400)) {
        previewSize = 256; SetHasOutput(false); CreateInputs(1);
    }
    static string C(SerializableColor c) { return c == null ? "null" : D.F(c.r) + "," + D.F(c.g) + "," + D.F(c.b); }
    public override string DescribeOwn() {
        return " type=" + (int)type + " lastType=" + (int)lastType + " normalize=" + D.B(normalize) + " seamless=" + D.B(seamless)
            + " spherical=" + D.B(spherical) + " scale=" + D.F(scale) + " color1=" + C(color1) + " color2=" + C(color2)
            + " color3=" + C(color3) + " color4=" + C(color4) + " color1Pos=" + D.F(color1Pos) + " color2Pos=" + D.F(color2Pos)
            + " color3Pos=" + D.F(color3Pos) + " color4Pos=" + D.F(color4Pos);
    }
}

[Serializable]
public class MacroNode : Node {
    public string path = "";
    public float frequencyScale = 1;
    public MacroNode(int x, int y) : base("Macro", new SerializableRect(x, y, 200, 140)) {}
    public override string DescribeOwn() { return " path=" + D.S(path) + " frequencyScale=" + D.F(frequencyScale); }
}

[Serializable]
public class TerrainModule {
    [NonSerialized] public List<Node> nodes = new List<Node>();
    public Node[] serializedNodes;
    public OutputNode output;
    public bool randomizeSeeds = false;
    public float seed = 0;
    public int[] seeds;
    public float frequencyScale = 1;
    public float alphaScale = 1;
    public float color1pos, color2pos, color3pos, color4pos;

    public sealed class VersionDeserializationBinder : SerializationBinder {
        public override Type BindToType(string assemblyName, string typeName) {
            if (string.IsNullOrEmpty(assemblyName) || string.IsNullOrEmpty(typeName)) return null;
            return Assembly.GetExecutingAssembly().GetType(typeName);
        }
    }

    public string Describe() {
        var all = new List<Node>();
        var seen = new HashSet<Node>();
        Action<Node> add = n => { if (n != null && seen.Add(n)) all.Add(n); };
        if (serializedNodes != null) foreach (var n in serializedNodes) add(n);
        add(output);
        for (int i = 0; i < all.Count; i++) if (all[i].Inputs != null) foreach (var n in all[i].Inputs) add(n);
        Func<Node, string> index = n => n == null ? "-" : all.IndexOf(n).ToString(CultureInfo.InvariantCulture);
        var sb = new StringBuilder();
        sb.Append("doc serializedNodes=" + D.Nodes(serializedNodes, index) + " output=" + index(output)
            + " randomizeSeeds=" + D.B(randomizeSeeds) + " seed=" + D.F(seed) + " seeds=");
        if (seeds == null) sb.Append("null");
        else { var p = new List<string>(); foreach (var s in seeds) p.Add(s.ToString(CultureInfo.InvariantCulture)); sb.Append("[" + string.Join(",", p.ToArray()) + "]"); }
        sb.Append(" frequencyScale=" + D.F(frequencyScale) + " alphaScale=" + D.F(alphaScale) + " color1pos=" + D.F(color1pos)
            + " color2pos=" + D.F(color2pos) + " color3pos=" + D.F(color3pos) + " color4pos=" + D.F(color4pos) + "\n");
        for (int i = 0; i < all.Count; i++)
            sb.Append("node " + i + " " + all[i].GetType().Name + all[i].DescribeOwn() + all[i].DescribeTail(index) + "\n");
        return sb.ToString();
    }
}

static class D {
    public static string F(float f) { return BitConverter.ToUInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }
    public static string B(bool b) { return b ? "1" : "0"; }
    public static string S(string s) {
        if (s == null) s = "";  // a null and an empty text read the same
        return "\"" + BitConverter.ToString(Encoding.UTF8.GetBytes(s)).Replace("-", "") + "\"";
    }
    public static string Nodes(Node[] a, Func<Node, string> index) {
        if (a == null) return "null";
        var p = new List<string>();
        foreach (var n in a) p.Add(index(n));
        return "[" + string.Join(",", p.ToArray()) + "]";
    }
}

static class Program {
    static GeneratorNode Gen(int x, GeneratorNode.GENERATORTYPE t, float freq) {
        var g = new GeneratorNode(x, 0); g.type = t; g.lastType = t; g.frequency = freq; return g;
    }

    static OperatorNode Op(OperatorNode.OPERATORTYPE t, int ports, params Node[] ins) {
        var o = new OperatorNode((int)t * 10, 100); o.type = t; o.CreateInputs(ports);
        for (int i = 0; i < ins.Length; i++) o.Connect(ins[i], i);
        return o;
    }

    static TerrainModule AllKinds() {
        var doc = new TerrainModule();
        var fbm = Gen(0, GeneratorNode.GENERATORTYPE.FBM, 1.5f);
        fbm.title = "Kontinente \u00e4\u00f6\u00fc \u5c71\u8108 \U0001F30D";
        fbm.octaves = 7; fbm.seed = 12.25f; fbm.hasSeed = true; fbm.distance = false; fbm.persistence = 0.3f;
        var ridged = Gen(1, GeneratorNode.GENERATORTYPE.RIDGED, 3.0f); ridged.lacunarity = 2.5f; ridged.gain = -0.0f;
        var billow = Gen(2, GeneratorNode.GENERATORTYPE.BILLOW, 0.75f); billow.seed = float.MaxValue;
        var constant = Gen(3, GeneratorNode.GENERATORTYPE.CONST, 1); constant.constValue = 1e-40f; constant.lastType = GeneratorNode.GENERATORTYPE.RIDGED;
        var odd = Gen(4, (GeneratorNode.GENERATORTYPE)99, 1);
        doc.nodes.AddRange(new Node[] { fbm, ridged, billow, constant, odd });
        Node last = fbm;
        foreach (OperatorNode.OPERATORTYPE t in Enum.GetValues(typeof(OperatorNode.OPERATORTYPE))) {
            int ports = t == OperatorNode.OPERATORTYPE.BLEND || t == OperatorNode.OPERATORTYPE.WEIGHT ? 3
                : (t == OperatorNode.OPERATORTYPE.ADD || t == OperatorNode.OPERATORTYPE.MAX || t == OperatorNode.OPERATORTYPE.MIN
                   || t == OperatorNode.OPERATORTYPE.MULTIPLY || t == OperatorNode.OPERATORTYPE.POWER
                   || t == OperatorNode.OPERATORTYPE.SUBTRACT || t == OperatorNode.OPERATORTYPE.DIVIDE) ? 2 : 1;
            var op = Op(t, ports, last, ridged, billow);
            op.min = -0.25f * (int)t; op.max = 0.5f + (int)t; op.x = 0.1f; op.inverted = ((int)t % 2) == 1;
            op.title = "Op " + t + " \u2013 \u00df";
            if (t == OperatorNode.OPERATORTYPE.CURVE)
                op.keyframes = new SerializableKeyframe[] { new SerializableKeyframe(0, 0.5f, 0, -1), new SerializableKeyframe(1.5f, -2, 0.4f, 0.3f), new SerializableKeyframe(0, 0, 1, 1) };
            doc.nodes.Add(op);
            last = op;
        }
        var plainCurve = Op(OperatorNode.OPERATORTYPE.CURVE, 1, ridged);
        var nullPort = Op(OperatorNode.OPERATORTYPE.ADD, 2, constant);
        var emptyCurve = Op(OperatorNode.OPERATORTYPE.CURVE, 1, billow);
        emptyCurve.keyframes = new SerializableKeyframe[0];
        var macro = new MacroNode(5, 300); macro.path = "Assets/Resources/Terrains/Elsewhere.txt"; macro.frequencyScale = 2.5f;
        var noPath = new MacroNode(6, 300); noPath.path = null;
        var mixer = Op(OperatorNode.OPERATORTYPE.MAX, 2, last, macro);
        var noPorts = new OperatorNode(7, 7); noPorts.type = OperatorNode.OPERATORTYPE.WEIGHT; noPorts.CreateInputs(0);
        var outColor = new OutputNode(900, 0); outColor.type = OutputNode.OUTPUTTYPE.COLORMAP; outColor.normalize = true;
        outColor.color2 = new SerializableColor(0.1f, 0.2f, 0.3f); outColor.color3Pos = 0.125f; outColor.Connect(mixer, 0);
        var outNormal = new OutputNode(900, 500); outNormal.type = OutputNode.OUTPUTTYPE.NORMALMAP; outNormal.lastType = OutputNode.OUTPUTTYPE.COLORMAP;
        outNormal.seamless = true; outNormal.spherical = true; outNormal.scale = 3;
        var outHeight = new OutputNode(900, 900); outHeight.Connect(plainCurve, 0);
        doc.nodes.AddRange(new Node[] { plainCurve, nullPort, emptyCurve, macro, noPath, mixer, noPorts, outColor, outNormal, outHeight });
        doc.serializedNodes = doc.nodes.ToArray();
        doc.output = outColor;
        doc.randomizeSeeds = true; doc.seed = -512.5f; doc.seeds = new int[] { 0, 7, -3, 2147483647, 0 };
        doc.frequencyScale = 0.5f; doc.alphaScale = 0.25f; doc.color1pos = 1; doc.color2pos = -1; doc.color3pos = 0.5f; doc.color4pos = 3;
        return doc;
    }

    static TerrainModule Small() {
        var doc = new TerrainModule();
        var g = Gen(0, GeneratorNode.GENERATORTYPE.FBM, 2);
        var o = new OutputNode(1, 1); o.Connect(g, 0);
        // The output node only, not in the array: reached through `output`.
        doc.serializedNodes = new Node[] { g, null };
        doc.output = o;
        return doc;
    }

    // Keyframe arrays with null elements: on an ABS operator that the output reaches (nothing
    // reads them there) and on a CURVE operator that nothing reaches.
    static TerrainModule NullKeys() {
        var doc = new TerrainModule();
        var g = Gen(0, GeneratorNode.GENERATORTYPE.FBM, 2);
        var abs = Op(OperatorNode.OPERATORTYPE.ABS, 1, g);
        abs.keyframes = new SerializableKeyframe[] { new SerializableKeyframe(0, 0, 0, -1), null, null, new SerializableKeyframe(0.5f, 0, 1, 1) };
        var curve = Op(OperatorNode.OPERATORTYPE.CURVE, 1, g);
        curve.title = "Unused curve";
        curve.keyframes = new SerializableKeyframe[] { null, new SerializableKeyframe(0, 0, 1, 1) };
        var o = new OutputNode(1, 1); o.Connect(abs, 0);
        doc.nodes.AddRange(new Node[] { g, abs, curve, o });
        doc.serializedNodes = doc.nodes.ToArray();
        doc.output = o;
        doc.seeds = new int[] { 0 };
        return doc;
    }

    static TerrainModule Empty() {
        return new TerrainModule();
    }

    static int Main(string[] args) {
        var formatter = new BinaryFormatter();
        formatter.Binder = new TerrainModule.VersionDeserializationBinder();
        if (args.Length == 2 && args[0] == "write") {
            var docs = new Dictionary<string, TerrainModule> { { "AllKinds", AllKinds() }, { "Small", Small() }, { "Empty", Empty() }, { "NullKeys", NullKeys() } };
            foreach (var kv in docs) {
                using (var f = File.Create(Path.Combine(args[1], kv.Key + ".txt"))) formatter.Serialize(f, kv.Value);
                File.WriteAllText(Path.Combine(args[1], kv.Key + ".desc"), kv.Value.Describe());
            }
            return 0;
        }
        if (args.Length == 2 && args[0] == "describe") {
            try {
                using (var f = File.OpenRead(args[1])) {
                    var doc = (TerrainModule)formatter.Deserialize(f);
                    Console.Out.Write(doc.Describe());
                }
                return 0;
            } catch (Exception e) {
                Console.Error.WriteLine(e.ToString());
                return 1;
            }
        }
        Console.Error.WriteLine("usage: TerrainNoise.exe write DIR | describe FILE");
        return 2;
    }
}
