#include "platform/office/LeitorXlsx.h"

#include <QScopeGuard>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <zip.h>

#include "platform/carga/Modulo.h"
#include "platform/office/ModuloLeitorXlsx.h"
#include "platform/office/Planilha.h"
#include "platform/office/TextoBiblioteca.h"

#ifdef KORVELTA_LEITOR_XLSX_EMBUTIDO
// The fuzz program compiles the module's parser into itself, instrumented with the readers.
extern "C" const korv::office::EntradasModuloXlsx* korvelta_modulo_xlsx();
#endif

namespace korv::office {

namespace {

constexpr zip_uint64_t kMaxParteXlsx = zip_uint64_t(kMaxParteZipPlanilha);

[[noreturn]] void falhaXlsx(const QString& motivo)
{
    throw ErroPlanilha(QStringLiteral("Arquivo de planilha inválido ou danificado (%1).").arg(motivo));
}

quint32 le32(const QByteArray& bytes, qsizetype pos)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + pos;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray& bytes, qsizetype pos)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + pos;
    return quint16(p[0] | p[1] << 8);
}

// Readers other than libzip (the .ods one) walk the local headers: each must say what the
// central directory says, or nothing at all when the sizes follow the data (flag bit 3). A
// workbook needs no zip64 sizes.
void confereCabecalhosLocais(const QByteArray& zip)
{
    constexpr quint32 kFimDiretorio = 0x06054b50, kDiretorio = 0x02014b50, kLocal = 0x04034b50;
    constexpr quint32 kZip64 = 0xFFFFFFFFu;
    qsizetype fim = -1;
    for (qsizetype pos = zip.size() - 22; pos >= 0 && pos >= zip.size() - 22 - 65535; --pos) {
        if (le32(zip, pos) == kFimDiretorio) {
            fim = pos;
            break;
        }
    }
    if (fim < 0)
        falhaXlsx(QStringLiteral("não é um arquivo zip"));
    const int entradas = le16(zip, fim + 10);
    qsizetype pos = le32(zip, fim + 16);
    for (int i = 0; i < entradas; ++i) {
        if (pos < 0 || pos + 46 > zip.size() || le32(zip, pos) != kDiretorio)
            falhaXlsx(QStringLiteral("diretório do arquivo compactado danificado"));
        const quint16 tamanhoNome = le16(zip, pos + 28);
        const QString nome = QString::fromUtf8(zip.mid(pos + 46, tamanhoNome));
        const quint32 compactado = le32(zip, pos + 20);
        const quint32 tamanho = le32(zip, pos + 24);
        const qsizetype local = le32(zip, pos + 42);
        if (compactado == kZip64 || tamanho == kZip64 || quint32(local) == kZip64)
            falhaXlsx(QStringLiteral("%1 em formato zip64").arg(nome));
        if (local + 30 > zip.size() || le32(zip, local) != kLocal)
            falhaXlsx(QStringLiteral("cabeçalho local de %1 ausente").arg(nome));
        const bool tamanhosDepois = le16(zip, local + 6) & 0x0008;
        const quint32 compactadoLocal = le32(zip, local + 18);
        const quint32 tamanhoLocal = le32(zip, local + 22);
        const bool confere = le16(zip, local + 8) == le16(zip, pos + 10) &&
                             ((compactadoLocal == compactado && tamanhoLocal == tamanho) ||
                              (tamanhosDepois && compactadoLocal == 0 && tamanhoLocal == 0));
        if (!confere)
            falhaXlsx(QStringLiteral("cabeçalho local de %1 não confere com o diretório").arg(nome));
        pos += 46 + tamanhoNome + le16(zip, pos + 30) + le16(zip, pos + 32);
    }
}

// The zip container of the workbook, read from memory.
class PacoteXlsx {
public:
    // `conferido`: another package over the same bytes has checked the entries already.
    explicit PacoteXlsx(const QByteArray& conteudo, bool conferido = false)
    {
        zip_error_t erro;
        zip_error_init(&erro);
        zip_source_t* fonte =
            zip_source_buffer_create(conteudo.constData(), zip_uint64_t(conteudo.size()), 0, &erro);
        if (fonte)
            m_zip.reset(zip_open_from_source(fonte, ZIP_RDONLY, &erro));
        if (fonte && !m_zip)
            zip_source_free(fonte);
        zip_error_fini(&erro);
        if (!m_zip)
            falhaXlsx(QStringLiteral("não é um arquivo zip"));
        m_tamanhoArquivo = zip_uint64_t(conteudo.size());
        if (!conferido)
            confereEntradas();
    }

    // The inflated part, or nothing when the package has no part of that name.
    std::optional<std::string> parte(const std::string& nome) const
    {
        const zip_int64_t indice = zip_name_locate(m_zip.get(), nome.c_str(), ZIP_FL_NOCASE);
        if (indice < 0)
            return std::nullopt;
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(m_zip.get(), zip_uint64_t(indice), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE))
            falhaXlsx(QString::fromStdString(nome));
        if (!tamanhoPossivel(info))
            falhaXlsx(QStringLiteral("%1 grande demais").arg(QString::fromStdString(nome)));
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> arquivo(
            zip_fopen_index(m_zip.get(), zip_uint64_t(indice), 0), zip_fclose);
        if (!arquivo)
            falhaXlsx(QString::fromStdString(nome));
        std::string dados;
        dados.resize(size_t(info.size));
        const zip_int64_t lidos = zip_fread(arquivo.get(), dados.data(), info.size);
        char sobra;
        // The stored size must be the real one: no byte missing, none beyond.
        if (lidos != zip_int64_t(info.size) || zip_fread(arquivo.get(), &sobra, 1) != 0)
            falhaXlsx(QString::fromStdString(nome));
        return dados;
    }

private:
    // What every entry says it inflates to, before anything is inflated: a part bigger than
    // kMaxParteXlsx (the largest sheet a spreadsheet program saves stays well below it), a
    // package of more than kMaxEntradasZipPlanilha entries or kMaxTotalZipPlanilha bytes, or an
    // entry claiming more than deflate can give, is damaged or hostile.
    void confereEntradas() const
    {
        const zip_int64_t entradas = zip_get_num_entries(m_zip.get(), 0);
        if (entradas < 0 || entradas > kMaxEntradasZipPlanilha)
            falhaXlsx(QStringLiteral("mais de %1 entradas no arquivo compactado").arg(InteiroPtBr(kMaxEntradasZipPlanilha)));
        zip_uint64_t total = 0;
        zip_uint64_t totalCompactado = 0;
        for (zip_int64_t i = 0; i < entradas; ++i) {
            zip_stat_t info;
            zip_stat_init(&info);
            if (zip_stat_index(m_zip.get(), zip_uint64_t(i), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE))
                falhaXlsx(QStringLiteral("entrada %1 ilegível").arg(i + 1));
            const QString nome = (info.valid & ZIP_STAT_NAME) ? QString::fromUtf8(info.name) : QString::number(i + 1);
            if (!tamanhoPossivel(info))
                falhaXlsx(QStringLiteral("%1 grande demais").arg(nome));
            // The compressed data lies in the file: a larger compressed size is false, and with
            // it the ratio the inflated size is held to.
            totalCompactado += info.comp_size;
            if (info.comp_size > m_tamanhoArquivo || totalCompactado > m_tamanhoArquivo)
                falhaXlsx(QStringLiteral("%1 declara mais dados compactados do que o arquivo tem").arg(nome));
            total += info.size;
            if (total > zip_uint64_t(kMaxTotalZipPlanilha))
                falhaXlsx(QStringLiteral("conteúdo compactado grande demais"));
        }
    }

    // Deflate cannot grow data more than about 1032 times: an entry that claims more is damaged
    // or hostile, and its declared size is not allocated.
    static bool tamanhoPossivel(const zip_stat_t& info)
    {
        const bool razaoPossivel =
            (info.valid & ZIP_STAT_COMP_SIZE) && info.size / 1100 <= info.comp_size + 64;
        return info.size <= kMaxParteXlsx && razaoPossivel;
    }

    struct FechaPacote {
        void operator()(zip_t* z) const { zip_discard(z); }
    };
    std::unique_ptr<zip_t, FechaPacote> m_zip;
    zip_uint64_t m_tamanhoArquivo = 0;
};

// liborcus's SAX parser reads the parts in the module korvelta-xlsx.so (ModuloLeitorXlsx.h),
// loaded by the first part read.
const EntradasModuloXlsx* carregaParserXlsx()
{
#ifdef KORVELTA_LEITOR_XLSX_EMBUTIDO
    return korvelta_modulo_xlsx();
#else
    return korv::carga::EntradasModulo<EntradasModuloXlsx>(KORVELTA_MODULO_XLSX, KORVELTA_MODULO_XLSX_ENTRADA,
                                                           reinterpret_cast<const void*>(&carregaParserXlsx));
#endif
}

const EntradasModuloXlsx& parserXlsx()
{
    static const EntradasModuloXlsx* const entradas = carregaParserXlsx();
    if (!entradas)
        throw ErroPlanilha(QStringLiteral("Não foi possível ler a planilha: o leitor de planilhas .xlsx (%1) não foi "
                                          "encontrado junto ao programa.")
                               .arg(QStringLiteral(KORVELTA_MODULO_XLSX)));
    return *entradas;
}

// Runs the parser's reading of `parte`: its failures become the reader's message, ours (limits, a
// stop asked by the caller) pass as they are.
template <class Leitura>
void leParteXml(const char* parte, Leitura&& leitura)
{
    try {
        leitura(parserXlsx());
    } catch (const ErroPlanilha&) {
        throw;
    } catch (const std::exception& e) {
        falhaXlsx(QStringLiteral("%1: %2").arg(QString::fromUtf8(parte), TextoErroBiblioteca(e.what())));
    }
}

// --- Package structure: relationships and the first sheet ----------------------------------------

// The part a relationship target names, relative to the folder of the part that holds it.
std::string resolveAlvo(const std::string& pastaOrigem, const std::string& alvo)
{
    std::string caminho = !alvo.empty() && alvo.front() == '/' ? alvo.substr(1) : pastaOrigem + alvo;
    std::vector<std::string> partes;
    size_t inicio = 0;
    while (inicio <= caminho.size()) {
        size_t fim = caminho.find('/', inicio);
        if (fim == std::string::npos)
            fim = caminho.size();
        const std::string pedaco = caminho.substr(inicio, fim - inicio);
        if (pedaco == "..") {
            if (!partes.empty())
                partes.pop_back();
        } else if (!pedaco.empty() && pedaco != ".") {
            partes.push_back(pedaco);
        }
        inicio = fim + 1;
    }
    std::string resultado;
    for (const std::string& p : partes)
        resultado += (resultado.empty() ? "" : "/") + p;
    return resultado;
}

std::string pastaDaParte(const std::string& parte)
{
    const size_t barra = parte.rfind('/');
    return barra == std::string::npos ? std::string() : parte.substr(0, barra + 1);
}

std::string relacoesDaParte(const std::string& parte)
{
    const size_t barra = parte.rfind('/');
    const std::string nome = barra == std::string::npos ? parte : parte.substr(barra + 1);
    return pastaDaParte(parte) + "_rels/" + nome + ".rels";
}

std::vector<RelacaoXlsx> leRelacoes(const PacoteXlsx& pacote, const std::string& parte)
{
    std::vector<RelacaoXlsx> relacoes;
    if (auto xml = pacote.parte(parte))
        leParteXml("relações", [&](const EntradasModuloXlsx& parser) { parser.leRelacoes(*xml, relacoes); });
    return relacoes;
}

bool tipoTermina(const RelacaoXlsx& r, std::string_view fim)
{
    return r.tipo.size() >= fim.size() && r.tipo.compare(r.tipo.size() - fim.size(), fim.size(), fim) == 0;
}

struct PartesDaAba {
    std::string aba;
    std::string strings;  // empty without shared strings
};

PartesDaAba localizaPrimeiraAba(const PacoteXlsx& pacote)
{
    std::string livro = "xl/workbook.xml";
    for (const RelacaoXlsx& r : leRelacoes(pacote, "_rels/.rels"))
        if (tipoTermina(r, "/officeDocument"))
            livro = resolveAlvo({}, r.alvo);
    const auto xmlLivro = pacote.parte(livro);
    if (!xmlLivro)
        falhaXlsx(QStringLiteral("sem pasta de trabalho"));
    std::string idPrimeiraAba;
    leParteXml("pasta de trabalho",
               [&](const EntradasModuloXlsx& parser) { idPrimeiraAba = parser.idPrimeiraAba(*xmlLivro); });

    PartesDaAba partes;
    const std::string pasta = pastaDaParte(livro);
    for (const RelacaoXlsx& r : leRelacoes(pacote, relacoesDaParte(livro))) {
        if (!idPrimeiraAba.empty() && r.id == idPrimeiraAba)
            partes.aba = resolveAlvo(pasta, r.alvo);
        else if (tipoTermina(r, "/sharedStrings"))
            partes.strings = resolveAlvo(pasta, r.alvo);
    }
    if (partes.aba.empty())
        falhaXlsx(QStringLiteral("sem folha de dados"));
    return partes;
}

// --- The sheet -----------------------------------------------------------------------------------

// The cells the module reads go into the sheet, which holds them to its limits; the rows read go to
// whoever follows the reading.
struct DestinoLeituraXlsx {
    Planilha& planilha;
    const AndamentoLeitura& andamento;
    const LinhasLidas& lidas;

    static void guardaCelulas(void* destino, CelulaLidaXlsx* celulas, std::size_t quantas)
    {
        Planilha& planilha = static_cast<DestinoLeituraXlsx*>(destino)->planilha;
        for (std::size_t i = 0; i < quantas; ++i)
            planilha.define(celulas[i].linha, celulas[i].coluna, std::move(celulas[i].celula));
    }
    static void avisaLinhas(void* destino, int linhasLidas)
    {
        auto* leitura = static_cast<DestinoLeituraXlsx*>(destino);
        AvisaLinhasLidas(leitura->planilha, linhasLidas, leitura->andamento, leitura->lidas);
    }
};

}  // namespace

void ConfereZipPlanilha(const QByteArray& conteudo)
{
    const PacoteXlsx pacote(conteudo);
    confereCabecalhosLocais(conteudo);
}

Planilha LeXlsx(const QByteArray& conteudo, const AndamentoLeitura& andamento, const LinhasLidas& lidas)
{
    const PacoteXlsx pacote(conteudo);
    const PartesDaAba partes = localizaPrimeiraAba(pacote);
    // The sheet inflates on a thread of its own (over a package of its own: libzip's are not
    // shared between threads) while the shared strings inflate and are parsed here.
    std::optional<std::string> xmlAba;
    std::exception_ptr erroAba;
    std::thread inflaAba([&] {
        try {
            xmlAba = PacoteXlsx(conteudo, true).parte(partes.aba);
        } catch (...) {
            erroAba = std::current_exception();
        }
    });
    const auto esperaAba = qScopeGuard([&] {
        if (inflaAba.joinable())
            inflaAba.join();
    });
    std::vector<QString> textos;
    if (!partes.strings.empty()) {
        if (auto xml = pacote.parte(partes.strings))
            leParteXml("textos", [&](const EntradasModuloXlsx& parser) { parser.leTextos(*xml, textos); });
    }
    inflaAba.join();
    if (erroAba)
        std::rethrow_exception(erroAba);
    if (!xmlAba)
        falhaXlsx(QStringLiteral("sem folha de dados"));
    Planilha planilha;
    DestinoLeituraXlsx leitura{planilha, andamento, lidas};
    DestinoAbaXlsx destino;
    destino.destino = &leitura;
    destino.guardaCelulas = &DestinoLeituraXlsx::guardaCelulas;
    if (andamento || lidas)
        destino.avisaLinhas = &DestinoLeituraXlsx::avisaLinhas;
    leParteXml("folha de dados", [&](const EntradasModuloXlsx& parser) { parser.leAba(*xmlAba, textos, destino); });
    return planilha;
}

}  // namespace korv::office
