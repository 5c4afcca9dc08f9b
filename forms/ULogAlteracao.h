#pragma once

// "Log de Alterações": the reason for a change, asked before a screen saves. The reason chosen
// and the remark go into the session table USUARIO, where the save procedures that the screen
// runs next on the same session read them and record them with the change. The dialog also
// hands the reason back through RetornoPesquisa5/6 and the three session variables below.
//
// Screens of other areas open it by class name (the base form does, giving the property
// "TipoMotivo"); code of this area calls CriaLogAlteracao or SolicitaMotivoAlteracao.

#include <QString>
#include <QVector>
#include <memory>
#include <optional>

#include "platform/ui/Screen.h"

namespace korv::db {
class Connection;
}

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The last reason given in this program, for work that does not run on the session (the
// server-side import queue).
extern int UltimoTipoMotivo;
extern int UltimoMotivo;
extern QString UltimaObservacaoMotivo;

class TFLogAlteracao : public korv::ui::DialogForm {
    Q_OBJECT
    Q_PROPERTY(int TipoMotivo READ tipoMotivo WRITE setTipoMotivo)
    Q_PROPERTY(bool MotivoConfirmado READ motivoConfirmado)
public:
    // What the caller asks; empty texts keep the defaults.
    struct Pedido {
        int tipoMotivo = 0;
        QString mensagem = {};
        bool pedeNdOriginal = false;
        QString titulo = {};
        int grupoNd = 0;
        int numeroNd = 0;
        bool permiteCancelar = false;
        int grupoEmpresa = -1;  // -1: the logged company group
        int ndPreselecao = 0;
    };

    explicit TFLogAlteracao(QWidget* parent = nullptr);

    // Creates the dialog, sets it up and shows it modally; the caller reads MotivoConfirmado.
    static std::unique_ptr<TFLogAlteracao> CriaLogAlteracao(QWidget* owner, const Pedido& pedido);

    int tipoMotivo() const { return m_tipoMotivo; }
    // Sets the reason type and lists its reasons (the base form sets it as a property).
    void setTipoMotivo(int tipo);
    bool motivoConfirmado() const { return MotivoConfirmado; }

    // Fills the list with the active reasons of the type offered to the company group.
    void CarregaMotivos();
    void CB_MotivoChange();
    void Btn_OKClick();
    void Btn_CancelarClick();
    void SB_CadMotivoClick();

    bool MotivoConfirmado = false;

    QLabel* Lbl_Mensagem;
    QComboBox* CB_Motivo;
    QToolButton* SB_CadMotivo;
    QPlainTextEdit* Memo_Observacao;
    QLabel* Lbl_GrupoND;
    QLineEdit* Edt_GrupoND;
    QLabel* Lbl_NumeroND;
    QLineEdit* Edt_NumeroND;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancelar;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    void mostraNdOriginal(bool visivel);
    void preselecionaMotivoComplemento();

    int m_tipoMotivo = 0;
    int m_grupoEmpresa = -1;
    int m_ndPreselecao = 0;
    bool m_podeFechar = false;
};

// The number of a reason written in a list as "description - number": the trimmed text after
// the first hyphen and, while that is not a number, after the next one. None when no text is
// left.
std::optional<int> NumeroDoMotivo(const QString& item);

// Shows the reason dialog of the type unless `jaPedidos[indice]` says it was asked already
// (a screen that asks once for several saves), then answers the remark of the session's reason
// (empty when none was given).
QString SolicitaMotivoAlteracao(int tipoMotivo, int indice = 0, const QVector<bool>& jaPedidos = {});

// The dialog keeps the reason in the main connection's session. A screen whose record
// procedures run on another connection (the tariff catalog) copies it into that connection's
// session before saving; nothing happens when `destino` is the main connection or null.
void CopiaMotivoParaConexao(korv::db::Connection* destino);
