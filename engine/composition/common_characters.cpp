// SPDX-License-Identifier: LGPL-2.1-or-later
// common_characters.cpp — compatibility folding, the common-character ranks and
// the punctuation-or-symbol test, all over constant tables.
#include "engine/composition/common_characters.h"

#include <algorithm>

#include "engine/composition/unicode_tables.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

// The most frequent characters of written Traditional Chinese, most frequent
// first; a character's rank is its 1-based position. The list is fixed data
// kept here: the build neither computes it from the model or a data package nor
// regenerates it. Its order suggests a ranking of Simplified text converted to
// Traditional: the forms one simplified character stands for sit a few places
// apart (出 齣, 發 髮, 蒙 矇 濛 懞).
// The ranks are observable behaviour: they order the Cangjie and Simplex prefix
// candidates (the characters of longer codes) and decide which 36 of them are
// shown, and tests pin ranks; a change here is a change users see.
constexpr std::string_view kCommonCharacters =
    "的是在了我和有不人也你為他這中年與對就都上說嗎到會要來月被還而個箇等後但於日將並"
    "能併一很讓從以好大她多時給把去看又或之下過裡新地由做及用沒更得所想最它那可三吧其"
    "該只向嚮前出已啊齣小再當噹卻內們才愛誰第號事快比跟長請呢高則至錢使像萬點聽起此兩"
    "自如走國帶無吃話較歲家約區太者麼么傢問開站成因元寫打見分死叫曾圖買道即天總正應另"
    "便間黨本達名幹發乾髮稱找您玩受進縣真女每處種各市老省作次未位網外經副馬路連行美拿"
    "制同軍仍哪衕先佔殺臺檯颱住二據學非回書別亦迴心講送反條啦版性指法均期米全變水共生"
    "派車搞手原類級些場按型線若報跑靠男億哦少隊拉加門低放且系拍係笑西近金完式穿屬難強"
    "越選張四任轉辦談抓字東動僅黑賣幫狗相早部花黃屆段子主信提算關件五管令需錯遠剛王重"
    "面嘛麵倒城設神數既幾權團求員入鎮群逼頭鄉教呀現獲組敎南德獎定臉機集讀懂州常電假改"
    "項活特換往離媽坐傳舊亞夢著喝體隨雲卡贏山熱文周單值度語斯遭今北明某雙久史皆科頁除"
    "師光盡六村半兼案官李街睡化救包爾紅初怕言阿駐塊克詞卷格剋風論差產陳超極接戰掉畫貼"
    "節份壞查口待量合安槍閤方取操白領掛表投騙錶清建毛裝復倍注複力收層廠深忙故飛病推片"
    "追海亂短腳班嗯左龍記島交夠秒挺羅跳衝供敢哭牛館沖調實球照忘局啥店侷兒座通率象樓義"
    "篇視賺魚聲七肉輪知意府物股留搶弄室罪費林情英罵替布邊平船願鬼業廳樂歌猜酒九血感豬"
    "丟命破藏色房韓輸票氣滿首輕具基編河十歸怪抱草晚器圈款身朝親八噸試課棒貓藥轄題公腿"
    "戴蘇託甦雖流鐵詩欲射戶聖陪鳥哈慾古立治代飯停族利巴星負華雞犯須傷嘴質目依唱嚇造歐"
    "直必封營計準塔寬含理章職憑俄根港專觀載賽樹牆微絕寶借養搭杯輛墻急火修界運套吹社尼"
    "脩劍呈院列支壓貴波奧納零置餘架緊冷保升綠聯跨例慢庫昇陞茶菜空世拜端尚赴哥致鍾洗戲"
    "演維哇鐘郡刀橋形句考解劉引板逃廣結參藍伊碼闆降易擺術倆稅朮襬楊眾右硬蓋夫毀搬吻劇"
    "瘋幣背民何答奇步持爭躺創餓曰頂舉決顯摸客恨環煙商排證床配祝菸斷司趕害拖魯居葉夜脫"
    "魔趙謝純譜貨錄彔退騎撞谷滾額樣碰穀足宮銀油批翻喊呆念盤工松牌莫抽偷傻購贊唸落底插"
    "千然價塞頓獸刷逾踰竟怎源資乃訊痛志恩累料認付諾湖望瞧香雨核精蛋紙般品坑綁石皮京田"
    "響爬百筆防狼繼歷季籤厤曆簽兵青糖許福監舔妳醣甚眼土洞勝旁燒略彈丁踢鏈絲舞備搜灣秀"
    "攝蒐漢姓凡果練躲確咬印補登吉劃勒冊遊敵食狀毒角簡惡切屋愈炸爛優蘭控薩艾噁招熟虎存"
    "堂胡扎擬農剩賭紮夏苦混臨徵蛇士喂穩尿譯喔甲軟失吐音寄砸檔採園疼整埃寀江善素湯隔異"
    "燈母沙醒限扔影統減展雷爆曬耶暨寺頗冒稍鬧移瓦增吸漲程鎖麥鬥守邦末抗挖擦助標惹姆木"
    "賊唐聞齊政艦嶺弱識富泡煮娶欠希評爽裔距告暗遷獨曲附廢俺盜賈哎闇麴刺味始雪祭砍唉胸"
    "陸席服勢鹽乘扯番缺窮梁什萊偽樑散春孫帝艘肯擋挑露審粉窩免籍普匯續彙滙吳興圓帳拼洛"
    "炒境密遇哼父腦嫁遲衛踩習範噢朱諸折娘勸勁佛護校畝嚴撒狂財鞋訂熊委撐喲藉摺騷彿硃孃"
    "覺廟遂君繞蒙牙閉終顆川咋撿濛矇懞似亮偏糧郭吾順尾透臭寧態劑索博甯墓暖炮施旅議冰淨"
    "榜禁險梅曼圍滅爹薄烏霧蔡娜森喬承細陽夾丹幅擠測甜醉潮扣困務貝聊嗨睏釦酸烤跪洲枚尤"
    "佳埋鑽彩抹撤租謀拆消虧症雅藝痠癥綵沿止積趁瓶碳噴煩蠻署茲宋宗瞎粗煤鋼沉規濟溼肥訪"
    "錫慘薇喜楚卒靈閃溫曹緣己盯私伯胖醜鋪厚旗羊容頒摔峰罰泰麗菲旂禮撲獻探互威轟鴨狠暫"
    "判杜弗功側扶跌撥殼巨莊鄭堡邀掙秘鍵帥播鉅殿擊奪蟲思堆遍患掃槽迷充蝦導賴啪戀攻汗敗"
    "灰忍紋瘦儀爸剪鉤宣奶康賠迪腰衣脈雄鍋芙陰礦速釘稿奴階暈夥友拒唯翹武咱猛授氏針賜斬"
    "執妻朗餅填刮蔣紀傑瑪酷骨智畢穴淺閣割永吊泛勞吵俠鄧氾弔汎驚聚滬徐錦鄰鏡盧醬蒂捉嫩"
    "倫妹坦龜誠澳盾屁輯御迎耳碗孔拋郎箱醫嗚屎仔唔禦玉怒奉婚滑妖雜敲懷野競飾霍犬券奔銅"
    "抬秋赤握律突繪嫌兌膽帕磅鞦扇膜琴伴塗湊姐";

// The only scalar of `text`, or none when it holds none or several.
std::optional<char32_t> soleScalar(std::string_view text) {
  if (text.empty()) return std::nullopt;
  Utf8Cursor cursor(text);
  const char32_t c = cursor.next();
  if (!cursor.atEnd()) return std::nullopt;
  return c;
}

// UTF-8 of a fold target, which is always a CJK ideograph in U+0800..U+3FFFF.
std::uint8_t encodeIdeograph(char32_t c, char (&out)[4]) {
  if (c <= 0xFFFF) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace

std::string_view commonCharacterList() { return kCommonCharacters; }

std::optional<char32_t> unifiedIdeographOf(char32_t c) {
  const CompatibilityPair* begin = kCompatibilityPairs;
  const CompatibilityPair* end = kCompatibilityPairs + kCompatibilityPairCount;
  const CompatibilityPair* found =
      std::lower_bound(begin, end, c, [](const CompatibilityPair& p, char32_t v) { return p.source < v; });
  if (found == end || found->source != c) return std::nullopt;
  return found->target;
}

bool isPunctuationOrSymbol(char32_t c) {
  const ScalarRange* begin = kPunctuationOrSymbolRanges;
  const ScalarRange* end = kPunctuationOrSymbolRanges + kPunctuationOrSymbolRangeCount;
  // The first range starting above c; the one before it is the last that starts at or below c.
  const ScalarRange* after =
      std::upper_bound(begin, end, c, [](char32_t v, const ScalarRange& r) { return v < r.first; });
  return after != begin && c <= (after - 1)->last;
}

FoldedText toUnifiedIdeograph(std::string_view text) {
  FoldedText folded;
  folded.original_ = text;
  if (const auto c = soleScalar(text)) {
    if (const auto target = unifiedIdeographOf(*c)) folded.length_ = encodeIdeograph(*target, folded.bytes_);
  }
  return folded;
}

std::unordered_map<char32_t, CharacterRank> buildCommonCharacterRanks() {
  std::unordered_map<char32_t, CharacterRank> ranks;
  ranks.reserve(kCommonCharacterCount);
  CharacterRank rank = 0;
  for (Utf8Cursor cursor(kCommonCharacters); !cursor.atEnd();) ranks.emplace(cursor.next(), ++rank);
  return ranks;
}

CharacterRank commonCharacterRank(std::string_view text) {
  static const std::unordered_map<char32_t, CharacterRank> ranks = buildCommonCharacterRanks();
  const auto c = soleScalar(text);
  if (!c) return kUnranked;
  const auto found = ranks.find(unifiedIdeographOf(*c).value_or(*c));
  return found == ranks.end() ? kUnranked : found->second;
}

bool startsWithPunctuationOrSymbol(std::string_view text) {
  if (text.empty()) return true;
  Utf8Cursor cursor(text);
  return isPunctuationOrSymbol(cursor.next());
}

}  // namespace quillmark
