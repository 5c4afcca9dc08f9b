#pragma once

// The reader of the customers' NOTFIS files: cuts every record the import uses out of its fixed
// columns, applies the customer layouts (nine-digit NF, shifted values, cube list, extended keys,
// DHL OTM) and stages the records per shipper block and recipient group. It touches no database:
// what needs one (registered shippers and payers, NFs already in a note, the cubage service) is
// asked by the import afterwards, in bulk, for the keys the reader collected.
//
// A file is read whole before anything is written: a line that cannot be read (a number or date
// that is not one) refuses the file with its line number.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

// Why a file was refused; the import decides from it whether the run goes on with the next file.
enum class TRecusaNotfis {
    NaoDestinado,       // the header names another addressee: the run ends
    ArquivoInvalido,    // line 3 is not a shipper, or a later shipper has no tax number
    ExpedidorVazio,     // line 3 has no tax number: the run ends
    LinhaInvalida,      // a number or date that cannot be read
};

class EErroNotfis : public std::runtime_error {
public:
    EErroNotfis(TRecusaNotfis recusa, int linha, const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_recusa(recusa), m_linha(linha)
    {
    }
    TRecusaNotfis recusa() const { return m_recusa; }
    int linha() const { return m_linha; }  // from 1; 0 when the refusal has no line
    QString mensagem() const { return QString::fromStdString(what()); }

private:
    TRecusaNotfis m_recusa;
    int m_linha;
};

// The customer lists that change the layout, kept as rows of dbo.edi_notfis_lista_cliente.
// Nine-digit: full tax numbers; the others: eight-digit roots.
struct TListasClientesNotfis {
    QSet<QString> noveDigitos;
    QSet<QString> valorDeslocado;
    QSet<QString> cubagem;
    QSet<QString> chaveEstendida;
};

// The options of a run that change what the reader keeps.
struct TOpcoesLeituraNotfis {
    std::optional<QStringList> filtroNF;        // NF numbers as the file writes them
    std::optional<QStringList> filtroManifesto;  // "manifest-service" entries
    QString conteudo;                            // replaces the nature of the goods when set
    QString pagador;                             // the payer chosen for the run
    bool dhlOtm = false;
};

constexpr int kCamposNotaFiscalNotfis = 36;
constexpr int kCamposCubagemNotfis = 10;

// Indexes of the staged NF line that the import reads.
namespace NF {
enum : int {
    Documento = 0, Meio = 2, CondicaoFrete = 5, Serie = 6, Numero = 7, Data = 8, Natureza = 9,
    Embalagem = 10, Volumes = 11, Valor = 12, Peso = 13, Cubo = 14, ValorSeguro = 17,
    ValorCobrar = 18, FretePeso = 21, AdValorem = 22, Taxas = 23, FreteTotal = 24,
    ServicoCubagem = 29, OrderRelease = 30, BuyShipment = 31, ChaveNFe = 32, ProtocoloNFe = 33,
    ChaveCTe = 34, DoctoVolume = 35
};
}
namespace CUB {
enum : int {
    Altura = 1, Largura = 2, Comprimento = 3, PesoReal = 4, QtdeVolume = 5, PesoCubado = 6,
    VolumesCubados = 7, NumeroNF = 8, ChaveNFe = 9
};
}

struct TNotaFiscalNotfis {
    int linha = 0;
    QString numeroLido;  // the number as the filters and the duplicate check compare it
    std::array<QString, kCamposNotaFiscalNotfis> campo;
};

struct TCubagemNotfis {
    int linha = 0;
    int notaFiscal = 0;  // index of the NF of the group it follows
    std::array<QString, kCamposCubagemNotfis> campo;
};

struct TObservacaoNotfis {
    QString serie;
    QString numero;
    QString texto;
};

struct TDestinatarioNotfis {
    QString nome, cnpjCpf, inscricaoEstadual, endereco, bairro, cidade, cep, codigoMunicipio, estado,
        areaFrete, telefone, tipoCnpj;
};

struct TComplementoNotfis {
    bool presente = false;
    QString observacao;
    std::optional<double> pesoRealInformado;
    std::optional<double> pesoCubadoInformado;
};

// The records of one 312 block.
struct TGrupoNotfis {
    int linha = 0;
    QString expedidor;
    QString pagador;           // the payer in force when the group closed (empty when none)
    QString clienteConsultado;  // the client whose register settings apply (last 311 or 317)
    TDestinatarioNotfis destinatario;
    std::vector<TNotaFiscalNotfis> notas;
    std::vector<TCubagemNotfis> cubagens;
    std::vector<TObservacaoNotfis> observacoes;
    QStringList documentos;
    TComplementoNotfis complemento;
};

struct TExpedidorNotfis {
    int linha = 0;
    QString cnpj;
    std::vector<TGrupoNotfis> grupos;  // only groups with at least one NF
};

struct TPagadorNotfis {
    int linha = 0;
    QString cnpj;
};

struct TArquivoNotfis {
    bool noveDigitos = false;
    bool listaCubagem = false;
    std::vector<TExpedidorNotfis> expedidores;  // in file order; the first is line 3
    std::vector<TPagadorNotfis> pagadores;      // every 317 in file order
};

// Reads the lines of one file (already decoded, without their line ends).
TArquivoNotfis LeArquivoNotfis(const QStringList& linhas, const TListasClientesNotfis& listas,
                               const TOpcoesLeituraNotfis& opcoes);
// The same for the bytes of a file in the Windows code page, CR LF or LF.
TArquivoNotfis LeArquivoNotfis(const QByteArray& bytes, const TListasClientesNotfis& listas,
                               const TOpcoesLeituraNotfis& opcoes);

// Refuses a file at a line it cannot read ("Linha N: motivo").
[[noreturn]] void RecusaLinhaNotfis(int linha, const QString& motivo);

// The lines of a file in the Windows code page, CR LF or LF, without their ends; a byte the code
// page leaves undefined refuses it (EErroNotfis, LinhaInvalida) at its line.
QStringList LinhasArquivoNotfis(const QByteArray& bytes);

// The service id an entry of the manifest filter gives a document number (its text after the
// first hyphen), or nothing when no entry is that manifest.
std::optional<QString> ServicoFiltroManifesto(const QStringList& filtro, const QString& documento);

// Upper case with accented letters made plain ("Ç" becomes "C").
QString SemAcentoMaiusculo(const QString& texto);

// A cubage decimal as the customer wrote it, with a point or a comma; nothing when it is none.
std::optional<double> LeDecimalCubagem(const QString& texto);
