#pragma once

#include <optional>

// The print dialog of one dispatch note ("Impressão de ND"): it chooses the electronic ND, the
// lines the database builds, a report or the printer text, then the labels and the listing.
// Every screen that prints an ND goes through CriaImpressaoND.

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace korv::db {
class Dataset;
}

class TFImpressaoND : public QDialog {
    Q_OBJECT
public:
    explicit TFImpressaoND(QWidget* parent = nullptr);

    QLineEdit *EdtGrupo, *EdtNumero, *EdtPorta, *EdtCopia;
    QComboBox* CbFormulario;
    QPushButton* Imprimir;

    korv::db::Dataset* DadosND = nullptr;
    korv::db::Dataset* DadosCubagem = nullptr;
    korv::db::Dataset* DadosNF = nullptr;
    QWidget* FormDono = nullptr;
    QString TipoDocumento, TextoNFs, TextoObservacao, TextoCubagem, CnpjPagador;
    bool ComValores = false, ComEtiquetas = false, ComConfiguracao = false;
    bool PedeListagem = false, PedeComplementares = false;

    void ImprimirClick();
    void PreparaEtiqueta();

    // The copies asked in "Cópias": 1 to 99; 0 when the box holds anything else.
    int NumeroCopias() const;
    // Whether the print shows the freight values: the caller's choice, or the note's own rule
    // (dbo.getimprimirvalor) when the caller left them off.
    bool ImprimeValores();

private:
    void montaTela();
    int grupo() const;
    int numero() const;
    QString campo(const char* nome) const;
    int mensagemComDonoParado(const QString& texto, int flags);
    bool pergunta(const QString& texto);
    void erro(const QString& texto);
    // What the print asks the database before it writes anything, read in one request; the
    // print then uses the answers in its own order.
    struct PreviaImpressao {
        QString recusa;  // dbo.stored_permite_imprimir_nd
        bool faturista = false, linhasServidor = false, crystalIcb = false, crystalMinuta = false;
        QString aviso, recusaChecagem;  // dbo.checagens_impressao_nd
        int linhaNF = -1;
    };
    PreviaImpressao LePrevia();
    bool ChecagensImpressao(const PreviaImpressao& previa);
    void ImprimeTextoLocal();
    void ImprimeRelatorio(const QString& relatorio);
    void ImprimeNDe();
    void ImprimeRelNDRio(const QString& porta);
    void ImprimeRelNDNovoModelo();
    void ImprimeLinhasServidor(const QString& porta, bool novoModelo);
    void AbreListagem();
    QByteArray copias(const QByteArray& bytes) const;
    bool avisaImpressao(const struct ResultadoImpressao& resultado);
    std::optional<bool> m_valorDaNota;  // dbo.getimprimirvalor, read with the print's checks
};

// The NF numbers of the NF rows in their order; the grids over the rows stay still meanwhile and the
// dataset is back on its first row after.
QStringList NumerosNotasFiscais(korv::db::Dataset* nfs);

// Prints the ND of `nd` (positioned on it) with its cubage and NF rows. `porta` blank: the port
// of the ND's company group. `exibeDialogo`: shown modally for the operator, else printed at once.
void CriaImpressaoND(QWidget* owner, korv::db::Dataset& nd, korv::db::Dataset& cubagem, korv::db::Dataset& nfs,
                     const QString& tipo, const QString& porta, bool exibeDialogo, bool comValores, bool comEtiquetas,
                     bool comConfiguracao);
