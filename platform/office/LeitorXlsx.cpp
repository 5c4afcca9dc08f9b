#include "platform/office/LeitorXlsx.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zip.h>
#include <orcus/sax_parser.hpp>

#include "platform/office/Planilha.h"
#include "platform/office/TextoBiblioteca.h"

namespace korv::office {

namespace {

constexpr zip_uint64_t kMaxParteXlsx = zip_uint64_t(kMaxParteZipPlanilha);

[[noreturn]] void falhaXlsx(const QString& motivo)
{
    throw ErroPlanilha(QStringLiteral("Arquivo de planilha inválido ou danificado (%1).").arg(motivo));
}

// The zip container of the workbook, read from memory.
class PacoteXlsx {
public:
    explicit PacoteXlsx(const QByteArray& conteudo)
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
        for (zip_int64_t i = 0; i < entradas; ++i) {
            zip_stat_t info;
            zip_stat_init(&info);
            if (zip_stat_index(m_zip.get(), zip_uint64_t(i), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE))
                falhaXlsx(QStringLiteral("entrada %1 ilegível").arg(i + 1));
            const QString nome = (info.valid & ZIP_STAT_NAME) ? QString::fromUtf8(info.name) : QString::number(i + 1);
            if (!tamanhoPossivel(info))
                falhaXlsx(QStringLiteral("%1 grande demais").arg(nome));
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
};

// A sax handler that ignores everything; the readers below override what they need.
struct LeitorXmlBase {
    void doctype(const orcus::sax::doctype_declaration&) {}
    void start_declaration(std::string_view) {}
    void end_declaration(std::string_view) {}
    void start_element(const orcus::sax::parser_element&) {}
    void end_element(const orcus::sax::parser_element&) {}
    void characters(std::string_view, bool) {}
    void attribute(const orcus::sax::parser_attribute&) {}
};

template <class Leitor>
void percorreXml(const std::string& xml, Leitor& leitor, const char* parte)
{
    try {
        orcus::sax_parser<Leitor> parser(xml.data(), xml.size(), leitor);
        parser.parse();
    } catch (const ErroPlanilha&) {
        throw;
    } catch (const std::exception& e) {
        falhaXlsx(QStringLiteral("%1: %2").arg(QString::fromUtf8(parte), TextoErroBiblioteca(e.what())));
    }
}

// --- Package structure: relationships and the first sheet ----------------------------------------

struct Relacao {
    std::string id;
    std::string tipo;
    std::string alvo;
};

struct LeitorRelacoes : LeitorXmlBase {
    std::vector<Relacao> relacoes;
    Relacao atual;

    void attribute(const orcus::sax::parser_attribute& a)
    {
        if (a.name == "Id")
            atual.id = a.value;
        else if (a.name == "Type")
            atual.tipo = a.value;
        else if (a.name == "Target")
            atual.alvo = a.value;
    }
    void start_element(const orcus::sax::parser_element& e)
    {
        if (e.name == "Relationship")
            relacoes.push_back(atual);
        atual = {};
    }
};

struct LeitorLivroXlsx : LeitorXmlBase {
    std::string idPrimeiraAba;
    std::string idAtual;

    void attribute(const orcus::sax::parser_attribute& a)
    {
        if (a.name == "id" && !a.ns.empty())
            idAtual = a.value;
    }
    void start_element(const orcus::sax::parser_element& e)
    {
        if (e.name == "sheet" && idPrimeiraAba.empty())
            idPrimeiraAba = idAtual;
        idAtual.clear();
    }
};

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

std::vector<Relacao> leRelacoes(const PacoteXlsx& pacote, const std::string& parte)
{
    LeitorRelacoes leitor;
    if (auto xml = pacote.parte(parte))
        percorreXml(*xml, leitor, "relações");
    return leitor.relacoes;
}

bool tipoTermina(const Relacao& r, std::string_view fim)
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
    for (const Relacao& r : leRelacoes(pacote, "_rels/.rels"))
        if (tipoTermina(r, "/officeDocument"))
            livro = resolveAlvo({}, r.alvo);
    const auto xmlLivro = pacote.parte(livro);
    if (!xmlLivro)
        falhaXlsx(QStringLiteral("sem pasta de trabalho"));
    LeitorLivroXlsx leitorLivro;
    percorreXml(*xmlLivro, leitorLivro, "pasta de trabalho");

    PartesDaAba partes;
    const std::string pasta = pastaDaParte(livro);
    for (const Relacao& r : leRelacoes(pacote, relacoesDaParte(livro))) {
        if (!leitorLivro.idPrimeiraAba.empty() && r.id == leitorLivro.idPrimeiraAba)
            partes.aba = resolveAlvo(pasta, r.alvo);
        else if (tipoTermina(r, "/sharedStrings"))
            partes.strings = resolveAlvo(pasta, r.alvo);
    }
    if (partes.aba.empty())
        falhaXlsx(QStringLiteral("sem folha de dados"));
    return partes;
}

// --- Shared strings ------------------------------------------------------------------------------

// The texts of <si> items: plain <t>, or the <t> of each rich-text run <r>; the phonetic
// guides (<rPh>) are not part of the text.
struct LeitorStringsXlsx : LeitorXmlBase {
    std::vector<QString> textos;
    std::string atual;
    bool dentroSi = false;
    bool dentroT = false;
    int dentroFonetica = 0;

    void start_element(const orcus::sax::parser_element& e)
    {
        if (e.name == "si") {
            dentroSi = true;
            atual.clear();
        } else if (e.name == "rPh") {
            ++dentroFonetica;
        } else if (e.name == "t" && dentroSi && dentroFonetica == 0) {
            dentroT = true;
        }
    }
    void end_element(const orcus::sax::parser_element& e)
    {
        if (e.name == "si") {
            textos.push_back(QString::fromUtf8(atual.data(), qsizetype(atual.size())));
            dentroSi = false;
        } else if (e.name == "rPh") {
            --dentroFonetica;
        } else if (e.name == "t") {
            dentroT = false;
        }
    }
    void characters(std::string_view texto, bool)
    {
        if (dentroT)
            atual.append(texto);
    }
};

// --- The sheet -----------------------------------------------------------------------------------

// Column and row (from 0) of a reference such as "AB12"; nothing when it is not one.
std::optional<std::pair<int, int>> posicaoDaReferencia(std::string_view ref)
{
    // Past the limits the count stops there, so that the cell is refused rather than misplaced.
    size_t i = 0;
    long coluna = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i)
        coluna = std::min<long>(coluna * 26 + (ref[i] - 'A' + 1), kMaxColunasPlanilha + 1);
    long linha = 0;
    const size_t inicioLinha = i;
    for (; i < ref.size() && ref[i] >= '0' && ref[i] <= '9'; ++i)
        linha = std::min<long>(linha * 10 + (ref[i] - '0'), kMaxLinhasPlanilha + 1);
    if (coluna == 0 || i == inicioLinha || i != ref.size() || linha == 0)
        return std::nullopt;
    return std::make_pair(int(coluna - 1), int(linha - 1));
}

std::optional<double> numeroXml(std::string_view texto)
{
    while (!texto.empty() && (texto.front() == ' ' || texto.front() == '+'))
        texto.remove_prefix(1);
    while (!texto.empty() && texto.back() == ' ')
        texto.remove_suffix(1);
    double valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (erro != std::errc() || fim != texto.data() + texto.size() || texto.empty())
        return std::nullopt;
    return valor;
}

class LeitorAbaXlsx : public LeitorXmlBase {
public:
    LeitorAbaXlsx(Planilha& destino, const std::vector<QString>& strings, const AndamentoLeitura& andamento)
        : m_destino(destino), m_strings(strings), m_andamento(andamento)
    {}

    void attribute(const orcus::sax::parser_attribute& a)
    {
        if (a.name == "r")
            m_atributoR.assign(a.value);
        else if (a.name == "t")
            m_atributoT.assign(a.value);
    }

    void start_element(const orcus::sax::parser_element& e)
    {
        const std::string_view nome = e.name;
        if (nome == "sheetData") {
            m_dentroDados = true;
        } else if (!m_dentroDados) {
            // Elements outside the cell data (columns, merges, extensions) are not cells.
        } else if (nome == "row") {
            if (m_andamento && ++m_linhasLidas % kLinhasEntreAvisos == 0)
                m_andamento(m_linhasLidas);
            // Past the last row a sheet can have, the count stays there (the cell is refused).
            if (m_linha < kMaxLinhasPlanilha)
                ++m_linha;
            if (!m_atributoR.empty()) {
                int linha = 0;
                const auto [fim, erro] =
                    std::from_chars(m_atributoR.data(), m_atributoR.data() + m_atributoR.size(), linha);
                if (erro == std::errc() && linha > 0)
                    m_linha = std::min(linha - 1, kMaxLinhasPlanilha);
            }
            m_coluna = -1;
        } else if (nome == "c") {
            if (m_coluna < kMaxColunasPlanilha)
                ++m_coluna;
            if (auto pos = posicaoDaReferencia(m_atributoR)) {
                m_coluna = pos->first;
                m_linha = pos->second;
            }
            m_tipo = m_atributoT;
            m_valor.clear();
            m_temValor = false;
        } else if (nome == "v") {
            m_dentroV = true;
            m_temValor = true;
        } else if (nome == "is") {
            m_dentroIs = true;
            m_temValor = true;
        } else if (nome == "rPh") {
            ++m_dentroFonetica;
        } else if (nome == "t" && m_dentroIs && m_dentroFonetica == 0) {
            m_dentroT = true;
        }
        m_atributoR.clear();
        m_atributoT.clear();
    }

    void end_element(const orcus::sax::parser_element& e)
    {
        const std::string_view nome = e.name;
        if (nome == "sheetData")
            m_dentroDados = false;
        else if (nome == "c" && m_dentroDados)
            guardaCelula();
        else if (nome == "v")
            m_dentroV = false;
        else if (nome == "is")
            m_dentroIs = false;
        else if (nome == "rPh")
            --m_dentroFonetica;
        else if (nome == "t")
            m_dentroT = false;
    }

    void characters(std::string_view texto, bool)
    {
        if (m_dentroV || m_dentroT)
            m_valor.append(texto);
    }

private:
    QString textoDoValor() const { return QString::fromUtf8(m_valor.data(), qsizetype(m_valor.size())); }

    void guardaCelula()
    {
        if (!m_temValor || m_linha < 0 || m_coluna < 0)
            return;
        Celula celula;
        if (m_tipo == "s") {
            size_t indice = 0;
            const auto [fim, erro] = std::from_chars(m_valor.data(), m_valor.data() + m_valor.size(), indice);
            if (erro != std::errc() || indice >= m_strings.size() || m_strings[indice].isEmpty())
                return;
            celula.tipo = Celula::Tipo::Texto;
            celula.texto = m_strings[indice];
        } else if (m_tipo == "inlineStr" || m_tipo == "str" || m_tipo == "e") {
            if (m_valor.empty())
                return;
            celula.tipo = Celula::Tipo::Texto;
            celula.texto = textoDoValor();
        } else if (m_tipo == "b") {
            celula.tipo = Celula::Tipo::Numero;
            celula.numero = m_valor == "1" || m_valor == "true" ? 1 : 0;
        } else if (m_tipo == "d") {
            const QDate data = QDate::fromString(textoDoValor().left(10), Qt::ISODate);
            if (!data.isValid())
                return;
            celula.tipo = Celula::Tipo::Texto;
            celula.texto = data.toString(QStringLiteral("dd/MM/yyyy"));
        } else {
            const auto numero = numeroXml(m_valor);
            if (!numero)
                return;
            celula.tipo = Celula::Tipo::Numero;
            celula.numero = *numero;
        }
        m_destino.define(m_linha, m_coluna, std::move(celula));
    }

    static constexpr int kLinhasEntreAvisos = 1000;

    Planilha& m_destino;
    const std::vector<QString>& m_strings;
    const AndamentoLeitura& m_andamento;
    int m_linhasLidas = 0;
    std::string m_atributoR;
    std::string m_atributoT;
    std::string m_tipo;
    std::string m_valor;
    int m_linha = -1;
    int m_coluna = -1;
    bool m_dentroDados = false;
    bool m_temValor = false;
    bool m_dentroV = false;
    bool m_dentroIs = false;
    bool m_dentroT = false;
    int m_dentroFonetica = 0;
};

}  // namespace

void ConfereZipPlanilha(const QByteArray& conteudo)
{
    const PacoteXlsx pacote(conteudo);
}

Planilha LeXlsx(const QByteArray& conteudo, const AndamentoLeitura& andamento)
{
    const PacoteXlsx pacote(conteudo);
    const PartesDaAba partes = localizaPrimeiraAba(pacote);
    LeitorStringsXlsx strings;
    if (!partes.strings.empty()) {
        if (auto xml = pacote.parte(partes.strings))
            percorreXml(*xml, strings, "textos");
    }
    const auto xmlAba = pacote.parte(partes.aba);
    if (!xmlAba)
        falhaXlsx(QStringLiteral("sem folha de dados"));
    Planilha planilha;
    LeitorAbaXlsx aba(planilha, strings.textos, andamento);
    percorreXml(*xmlAba, aba, "folha de dados");
    return planilha;
}

}  // namespace korv::office
