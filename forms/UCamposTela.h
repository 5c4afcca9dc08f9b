#pragma once

// The fields of a screen, declared once each: a row of the declaration makes the caption (red
// when the field is required), the data-aware control bound to the field with its object name,
// its place in the panel's grid, the lookup and register buttons beside it, the existence check
// run when it is left, and the field's entry in the required-field check of Gravar.
//
//     Campos = new TCamposTela(this, ds, Painel, {
//         {{.campo = "SIGLA", .rotulo = "Sigla", .obrigatorio = true, .largura = 4},
//          {.campo = "DESCRICAO", .rotulo = "Descrição ( Não Abreviar)", .obrigatorio = true}},
//         {{.campo = "SIG_ESTADO", .rotulo = "UF", .obrigatorio = true, .nome = "DbEdt_UF",
//           .chave = {"STORED_FK_ESTADO", "Sigla do Estado não Existe."},
//           .pesquisa = "TFPesqSimplesEstado"}},
//     });

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class QAbstractButton;
class QGridLayout;
class QLabel;
class QWidget;

namespace korv::ui {
class DataSource;
class DBEdit;
}  // namespace korv::ui

enum class TipoCampo {
    Texto,    // an edit that types capitals
    Misto,    // an edit that keeps the letter case typed
    Numero,   // an edit of a number
    Data,     // a date picker
    Marca,    // a check box (its caption is the row's caption)
    Memo,     // several lines of text
    Leitura,  // shown, never typed (keys given by the server, change stamps)
};

// The existence check of a key field, run when the field is left while the record is edited:
// the check procedure STORED_FK_<X> and the warning shown when it answers "NÃO".
struct ChecagemChave {
    QString procedimento;
    QString mensagem;
};

struct CampoTela {
    QString campo;                  // the query's field
    QString rotulo;                 // the caption
    TipoCampo tipo = TipoCampo::Texto;
    bool obrigatorio = false;       // red caption, checked before Gravar
    QString nome = {};              // the control's object name ("DbEdt_<campo>" when empty)
    int largura = 0;                // width in characters; 0 stretches
    int colunas = 1;                // columns of the panel's grid it spans
    // The record the field belongs to when not the panel's (a text of the master record shown
    // beside the rows of its detail); null: the panel's data source.
    korv::ui::DataSource* fonte = nullptr;
    ChecagemChave chave = {};       // existence check when left
    QString pesquisa = {};          // lookup class opened by the "..." button beside it
    QString cadastro = {};          // register screen opened as a picker by a second button
    QString marcado = {};           // values of a check box (boolean field when empty)
    QString desmarcado = {};
    // A control the screen made itself (radio buttons, a lookup combo ...), placed under the
    // caption; the row then only lays it out and names its caption.
    QWidget* pronto = nullptr;
    // Rows of fields shown in a group box titled by the caption ("GB_<campo>" when `nome` is
    // empty); its fields are found and checked as the others.
    std::vector<std::vector<CampoTela>> grupo = {};
};
using LinhaCampos = std::vector<CampoTela>;

class TCamposTela : public QObject {
    Q_OBJECT
public:
    // Builds the controls of the rows in `painel` (a grid: each row a caption line and a control
    // line). `tela` owns the messages and runs the handlers as user actions.
    TCamposTela(QWidget* tela, korv::ui::DataSource* ds, QWidget* painel, std::vector<LinhaCampos> linhas);

    QWidget* controle(const QString& campo) const;
    template <class T>
    T* controle(const QString& campo) const
    {
        return qobject_cast<T*>(controle(campo));
    }
    korv::ui::DBEdit* edit(const QString& campo) const;
    QLabel* rotulo(const QString& campo) const;
    // The lookup button of a field ("SB_Pesq_<campo>") and its register button ("SB_Cad_<campo>").
    QAbstractButton* botaoPesquisa(const QString& campo) const;
    QAbstractButton* botaoCadastro(const QString& campo) const;
    // The required fields, in the order declared.
    const QStringList& obrigatorios() const { return m_obrigatorios; }
    QGridLayout* grade() const { return m_grade; }
    // Decimals the money values of the source's record show and take (2 unless set), kept over
    // every later open of the dataset; its grids show them the same way.
    void DefineCasasMoeda(int casas);

private:
    struct Controles {
        QLabel* rotulo = nullptr;
        QWidget* controle = nullptr;
        QAbstractButton* pesquisa = nullptr;
        QAbstractButton* cadastro = nullptr;
    };
    Controles monta(const CampoTela& campo, QWidget* pai);
    Controles montaGrupo(const CampoTela& campo, QWidget* pai);
    QWidget* criaControle(const CampoTela& campo, QWidget* pai);
    QAbstractButton* botao(const CampoTela& campo, QWidget* pai, const QString& prefixo, const QString& classe);
    const Controles* achado(const QString& campo) const;
    void ordenaTabulacao(const std::vector<LinhaCampos>& linhas);
    korv::ui::DataSource* fonte(const CampoTela& campo) const { return campo.fonte ? campo.fonte : m_ds; }

    QWidget* m_tela;
    korv::ui::DataSource* m_ds;
    QGridLayout* m_grade = nullptr;
    QHash<QString, Controles> m_controles;  // by field name in capitals
    QStringList m_obrigatorios;
    int m_casasMoeda = -1;
    QMetaObject::Connection m_aoAbrir;
};
