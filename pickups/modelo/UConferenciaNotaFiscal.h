#pragma once

// The warehouse check-in of a pick-up's NF-e ("Classificador"), without widgets: the pick-up,
// its manifest with the volume totals, the NF list with its selection, the rules of the entry
// row (the access key a scanner types, the scan memory that saves a key read twice, the focus
// order and the Enter key of the field markers), the delivery place, and the single and
// replicated saves through dbo.stored_coleta_danfe_recebida. The screen
// TFConferenciaNotaFiscal shows one; messages go through the hooks of `TelaConferencia`.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

// The entry fields of the row, in the order of their markers.
enum class CampoConferencia { Numero, Volumes, Conteudo, FatorCub, Diversos, Servico, Chave };

// Which entry fields the clerk is keying (the markers over the row).
struct MarcadoresConferencia {
    bool numero = false, volumes = false, conteudo = false, fatorCub = false, diversos = false, servico = false,
         chave = false;
    bool marcado(CampoConferencia campo) const;
};

// The field the focus goes to when `saindo` is left (none: the focus stays where the clerk
// moves it).
std::optional<CampoConferencia> ProximoCampoConferencia(CampoConferencia saindo, const MarcadoresConferencia& m);
// Whether Enter in `campo` saves: it is the last marked field of the row.
bool EnterGravaConferencia(CampoConferencia campo, const MarcadoresConferencia& m);

// The NF number of what was typed or scanned into the NF field: the nine characters from
// position 26 of a 44-character access key, without leading zeros; otherwise the text itself.
QString NumeroNFDaEntrada(const QString& texto, bool* eChave = nullptr);

// Where the goods of an NF are delivered when not at the recipient's address.
struct LocalEntregaNF {
    QString cnpjCpf, inscEstadual, nome, logradouro, endereco, numero, complemento, bairro, cidade, uf, cep, fone;
    int codCidade = 0;
    bool operator==(const LocalEntregaNF&) const = default;
};
// "Local para entrega: ..." or "Local para entrega não informado".
QString TextoLocalEntrega(const LocalEntregaNF& local);

// What the entry row holds.
struct EntradaConferencia {
    QString nf, volumes, conteudo, fatorCub, diversos, servico, chave;
    bool perigoso = false;
};

// A service offered for an NF's ND: the text shown ("name - id"), the filter value and the id.
struct ServicoOfertado {
    QString texto;
    QString filtro;
    int id = 0;
};
struct OfertaServicos {
    QList<ServicoOfertado> servicos;
    int preSelecionado = -1;  // the ND's own service among them
};
// The name and id of a service text "name - id"; nothing when no whole number follows the first
// hyphen.
std::optional<std::pair<QString, int>> ServicoDoTexto(const QString& texto);

// An ND of the list that the CT-e batch issues, with its transport documents (null when none).
struct NDLoteCTe {
    int grupo = 0;
    int nd = 0;
    QVariant ctrc;
    QVariant house;
};

struct TelaConferencia {
    // A message with its icon (16 error, 48 warning, 64 information); without a hook it is kept
    // in UltimaMensagem only.
    std::function<void(const QString& texto, int icone)> mensagem;
    // The status bar and the progress label.
    std::function<void(const QString& texto)> statusBar;
    std::function<void(const QString& texto)> progresso;
};

class TConferenciaNotaFiscal : public QObject {
    Q_OBJECT
public:
    explicit TConferenciaNotaFiscal(korv::db::Connection* conexao, QObject* parent = nullptr);

    korv::db::Dataset* QryColeta;   // getColeta
    korv::db::Dataset* QryRomaneio; // getRomaneio
    korv::db::Dataset* QryResumo;   // the manifest's volume totals
    korv::db::Dataset* QryNFs;      // getColetaNFRecebida (a copy; `seleciona` marks in memory)
    korv::db::Dataset* QryConteudo; // getConteudoColeta
    korv::db::Dataset* Qry_NotaDespacho;  // the ND of the current NF, for its service
    TelaConferencia Tela;
    QString UltimaMensagem;

    // Loads the pick-up with its manifest and NF list and positions on the NF of `chave` when
    // given; false when the pick-up does not exist (the lists stay closed).
    bool CarregaColeta(int grupo, int coleta, const QString& chave = {});
    // The same pick-up again (after a save): one round trip.
    void RecarregaColeta(const QString& chave);
    bool ColetaCarregada() const { return m_grupo > 0; }
    int Grupo() const { return m_grupo; }
    int Coleta() const { return m_coleta; }
    // The "Finalizar" state of the loaded NFs (the first row's).
    bool Finalizada() const;
    // The contents offered: all the sender's, or only the dangerous ones or not.
    QStringList Conteudos(std::optional<bool> perigoso = std::nullopt);

    // The entry of the NF field: the number to show in it and what to do.
    enum class AcaoEntradaNF { Nada, NaoLocalizada, Posicionada, Gravar };
    struct ResultadoEntradaNF {
        AcaoEntradaNF acao = AcaoEntradaNF::Nada;
        QString texto;  // what the NF field shows afterwards
    };
    ResultadoEntradaNF EntradaNF(const QString& texto);
    void LimpaLeituras() { m_leituraAtual.clear(); m_leituraAnterior.clear(); }

    // The entry row and the delivery place of the current NF.
    EntradaConferencia EntradaDaLinha() const;
    LocalEntregaNF LocalDaLinha() const;
    QString ChaveAtual() const;

    // Selection of the grid rows.
    void AlternaSelecao(int linha);
    void SelecionaTodos(bool selecionar);
    bool Selecionada(int linha) const;
    QStringList ChavesSelecionadas() const;

    // Saves: the single save of the entry row with the delivery place and "Finalizar", then
    // every other selected NF with its own values; or, replicated, the marked fields of the
    // entry applied to every selected NF. Both reload the pick-up. False when a refusal or an
    // error stopped it.
    bool GravaUnica(const EntradaConferencia& entrada, const LocalEntregaNF& local, bool finalizar);
    bool GravaReplicada(const EntradaConferencia& entrada, const MarcadoresConferencia& marcadores);

    // The services offered for the ND of the current NF; with none the NF is marked a leg
    // without service.
    OfertaServicos ServicosDaLinha();
    // Applies the chosen service text to the current NF's ND; false (after its message) for a
    // text without a service id or an ND that may no longer change. `nome` gets the name shown.
    bool AplicaServico(const QString& texto, QString* nome = nullptr);
    // The NDs of the list in grid order, each once, whose volumes are all checked in (at least
    // one) and whose group is not excluded from the batch.
    QList<NDLoteCTe> NDsParaCTeLote(const QList<int>& gruposExcluidos) const;

private:
    struct LinhaGravacao {
        QString chave;
        std::optional<int> volumes;
        QString conteudo;
        bool perigoso = false;
        std::optional<korv::db::Currency> fator;
        QString docto;
        std::optional<int> servico;
        bool finalizar = false;
        std::optional<int> pecas;
        LocalEntregaNF local;
    };
    // Runs the procedure for each row in one round trip; the refusals, by key, in order.
    QList<QPair<QString, QString>> Grava(const QList<LinhaGravacao>& linhas);
    LinhaGravacao LinhaDaGrade(int linha) const;
    QVariant valor(int linha, const char* campo) const;
    void mensagem(const QString& texto, int icone);
    void status(const QString& texto);
    void progresso(const QString& texto);
    bool posiciona(const QString& campo, const QString& valor);

    korv::db::Connection* m_conexao;
    int m_grupo = 0;
    int m_coleta = 0;
    int m_grupoRol = 0;
    int m_numeroRol = 0;
    QString m_leituraAtual, m_leituraAnterior;
};
