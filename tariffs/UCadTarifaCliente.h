#pragma once

// The client tariff screens of the four modes (air, road, express, fractional) share this one
// screen: a client group chosen through its lookup, then a five-level tree, each level a tab
// with its own list, fields and tool bar (Incluir, Alterar, Excluir, Gravar, Cancelar):
//   1 models of the group, 2 origin airport codes of a model, 3 destinations of an origin,
//   4 dated validities of the route, 5 weight bands of a validity;
// and a sixth tab with the tariff change log. The level buttons Bit1 ("Modelo") to Bit5
// ("Peso") move between levels: the row chosen at each level is kept in the current path and
// keys the lists below it; only one level's list is open at a time.
//
// Every save and delete goes through the level's record procedure (STORED_IAE_<TABLE>); the
// lists are edit buffers that never post. Validities and bands ask the reason for change
// (type 5) once per tab in the life of the screen, before the first save or delete there: the
// record procedure writes the change log in the change's transaction with that reason.
//
// A mode is described by a ModoTarifaCliente (tables, captions, fields, texts and the small
// differences between the modes); the four screen classes only build their mode.
//
// Objects: SB_PesqGrupoCliente, Edt_SiglaGrupo, Edt_DescricaoGrupo, Panel1, Bit1 ... Bit6,
// PageControl (tabs TabSheet1 ... TabSheet6), Sair; per level n (1 to 5) Qry_<Level>,
// ds_<Level>, DBGrid<n>, Incluir<n>, Alterar<n>, Excluir<n>, Gravar<n>, Cancelar<n>, the header
// fields Edt_Grupo<n>, Edt_Desc<n-1>, Edt_Origem<n-2>, Edt_Destino<n-3>, Edt_Vigencia
// (Edt_Localizacao on the fractional tariff); ckAtivas and SB_CADPesoRealExcecoes on tab 1;
// ckInativarTrecho, SB_ExcluirTudo and SB_VigenciaTipo on tab 4.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "forms/UCamposTela.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QAbstractButton;
class QWidget;

namespace korv::db {
class Dataset;
class StoredProc;
}  // namespace korv::db
namespace korv::ui {
class DataSource;
}

// The levels of the tree, in order.
enum NivelTarifa : int { NivelModelo = 1, NivelOrigem, NivelDestino, NivelVigencia, NivelPeso };

// A choice among fixed items stored as other values ("Sim"/"Não" as "S"/"N"): radio buttons
// placed after the level's declared fields.
struct EscolhaTarifa {
    QString campo;
    QString rotulo;
    QString nome;
    QStringList itens;
    QStringList valores;
};

// One level of a mode: its table, list, fields and record procedure.
struct NivelTarifaConfig {
    QString tabela;        // schema-qualified
    QString colunas = QStringLiteral("*");
    QString ordem;
    QString procedimento;  // STORED_IAE_<TABLE>
    std::vector<korv::ui::GridColumn> lista;
    std::vector<LinhaCampos> campos;
    std::vector<EscolhaTarifa> escolhas;
    // Values of a new row (besides the keys of the path).
    std::vector<std::pair<QString, QVariant>> padroes;
};

struct ModoTarifaCliente {
    QString classe;            // the screen's object name ("FCadTarifaAerea")
    QString titulo;            // "Cadastro de Tarifa Aérea"
    QString tituloMinimizado;  // empty: the title also while minimised
    QString nivel3;            // level names of the rights: "Tarifa" / nivel3
    QString nomeModo;          // "Aérea", in the model's delete question
    QString tarifarioLog;      // the kind of tariff in the change log: "AER", "ROD", "EXP", "COR"
    QString telaExcecao;       // the real-weight exception screen of the mode
    // The fractional tariff keys validities and bands by localization too.
    bool localizacao = false;
    // Only the air tariff refuses a repeated origin or destination when the code is left.
    bool confereRepetido = false;
    // The air tariff keeps "Excluir Tudo" for a browsed list with rows and the band list enabled
    // while a band is edited; the other modes enable "Excluir Tudo" always and lock the list.
    bool excluirTudoSoNaNavegacao = false;
    // The quote around the model description in the model's and the origin's delete questions.
    QChar aspasModelo = QLatin1Char('"');
    QChar aspasOrigem = QLatin1Char('"');
    // The first two lines of the validity's and of "Excluir Tudo"'s delete questions (%1: the
    // model description, already quoted).
    QString exclusaoVigencia1;
    QString exclusaoVigencia2;
    QString exclusaoTudo1;
    QString exclusaoTudo2;
    std::array<NivelTarifaConfig, 5> niveis;
};

class TFCadTarifaCliente : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadTarifaCliente(ModoTarifaCliente modo, QWidget* parent = nullptr);
    ~TFCadTarifaCliente() override;

    const ModoTarifaCliente& Modo() const { return m_modo; }

    // The current path: the row chosen at each level.
    struct Caminho {
        QString grupo;
        QString modelo;
        QString descricao;
        QString origem;
        QString destino;
        QString vigencia;     // dd/mm/yyyy
        QString localizacao;  // fractional tariff
        QString faixa;
    };
    const Caminho& CaminhoAtual() const { return m_caminho; }
    // The pending save's action letter ("I", "A", "E", "V"), empty while browsing.
    const QString& Acao() const { return m_acao; }
    // Whether the reason was given on the validity tab (0) and on the band tab (1).
    bool MotivoPedido(int aba) const { return m_motivoPedido[std::size_t(aba)]; }

    // Handlers, in the order of the screen.
    void SB_PesqGrupoClienteClick();
    void BitClick(int nivel);
    void IncluirClick(int nivel);
    void AlterarClick(int nivel);
    void ExcluirClick(int nivel);
    void GravarClick(int nivel);
    void CancelarClick(int nivel);
    void ckAtivasClick();
    void SB_CADPesoRealExcecoesClick();
    void SB_ExcluirTudoClick();
    void SB_VigenciaTipoClick();
    void PageControlChange(int indice);
    // Runs when the change-log tab becomes active.
    void MostraLogAlteracao();
    void SairClick();

    // Per level: the list, its data source, grid, fields and tool bar.
    korv::db::Dataset* Qry(int nivel) const;
    korv::ui::DataSource* Ds(int nivel) const;
    korv::ui::DBGrid* Grade(int nivel) const;
    TCamposTela* Campos(int nivel) const;
    QWidget* Controle(int nivel, const QString& campo) const;

    korv::db::Dataset* Qry_GrupoCliente;
    QAbstractButton* SB_PesqGrupoCliente;
    QLabel* Panel1;
    std::array<QPushButton*, 6> Bit{};
    QTabWidget* PageControl;
    QPushButton* Sair;
    QCheckBox* ckAtivas;
    QAbstractButton* SB_CADPesoRealExcecoes;
    QCheckBox* ckInativarTrecho;
    QAbstractButton* SB_ExcluirTudo;
    QAbstractButton* SB_VigenciaTipo;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A mode adds its own controls to a level's panel (the road band's vehicle class).
    virtual void MontaExtras(int /*nivel*/, QWidget* /*painel*/) {}
    // Reads the screen's state again into the level buttons and tool bars.
    void AtualizaEstado();

private:
    struct Nivel;
    void montaTela();
    QWidget* montaCabecalho();
    QWidget* montaPagina(int nivel);
    void montaBarra(int nivel, QWidget* pagina);
    void montaDatasets();
    void conectaSaidas();
    Nivel& nivel(int n);
    const Nivel& nivel(int n) const;

    // The path and the lists.
    void assumeSelecoes();
    void esqueceDesde(int n);
    void fechaListas();
    void abreNivel(int n);
    void posiciona(int n);
    QVariantList parametrosDoNivel(int n) const;
    void mostraCabecalhos();
    int nivelEmEdicao() const;
    bool paiNoCaminho(int n) const;
    void novoRegistro(int n);

    // Saves and deletes.
    void executaProcedimento(int n, const QString& acao);
    void pedeMotivo(int n);
    void marcaMotivo(int n);
    void preparaInativarTrecho();
    void assumeRetorno(int n);
    bool confirmaDuasVezes(const QStringList& linhas);
    bool podeExcluirTudo() const;
    QString descricaoEntreAspas(QChar aspas) const;
    void confereCodigoAoSair(int n);

    ModoTarifaCliente m_modo;
    std::vector<Nivel> m_niveis;
    Caminho m_caminho;
    QString m_acao;
    std::array<bool, 2> m_motivoPedido{};
    int m_nivelAtual = NivelModelo;
    // The last level button enabled by the last move (0: none).
    int m_botoesAte = 0;
    // The fractional tariff starts a new validity with the last saved "Aplica orig./dest.".
    bool m_ultimoAplicaOrigemDestino = false;
    korv::ui::DataSource* m_dsGrupo;
    QLineEdit* m_siglaGrupo;
    QLineEdit* m_descricaoGrupo;
};

// The column of a list and the field row of a decimal value, as the four modes declare them.
korv::ui::GridColumn ColunaTarifa(const QString& campo, const QString& titulo, int largura = 80);
CampoTela CampoValor(const QString& campo, const QString& rotulo, const QString& nome);
// The five levels as the air tariff has them, on the tables of `prefixo` ("taraerea" ...):
// each mode starts from them and changes what differs.
std::array<NivelTarifaConfig, 5> NiveisTarifaPadrao(const QString& prefixo);
// The declared field of a level (to change its caption or rule); throws when it is not declared.
CampoTela& CampoDoNivel(NivelTarifaConfig& nivel, const QString& campo);
EscolhaTarifa& EscolhaDoNivel(NivelTarifaConfig& nivel, const QString& campo);
