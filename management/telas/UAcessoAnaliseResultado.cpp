/*
 * Lets an operator pick a user, an RP level, an RPO level and optionally a seller, and sends them
 * to one stored procedure. The read-only edits are filled by the search dialogs through the shared
 * RetornoPesquisa1 and RetornoPesquisa2, while the two combos are filled when the form is created.
 * Button1Click checks the choices, translates the RPO description into its number and shows the
 * procedure's answer. The RP level travels as the position in its combo, so the order of those
 * items is part of the data sent.
 */
#include "management/telas/UAcessoAnaliseResultado.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

// The widgets must exist before FormCreate, which fills and resets the combos built in montaTela.
TFAcessoAnaliseResultado::TFAcessoAnaliseResultado(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
    FormCreate();
}

void TFAcessoAnaliseResultado::montaTela()
{
    setObjectName(QStringLiteral("FAcessoAnaliseResultado"));
    setWindowTitle(QStringLiteral("Acesso Análise Resultado"));
    auto* grade = new QGridLayout(this);
    // Makes an edit the user can't type in, so that code and name change together through a search
    // and can't contradict each other.
    auto leitura = [this](const char* nome) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(nome));
        edit->setReadOnly(true);
        return edit;
    };
    grade->addWidget(new QLabel(QStringLiteral("Grupo"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 1);
    EdtGrupo = leitura("EdtGrupo");
    EdtGrupo->setMaximumWidth(50);
    EdtUsuario = leitura("EdtUsuario");
    SB_PesqEstado = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqEstado"), QStringLiteral("Pesquisa Usuário"));
    grade->addWidget(EdtGrupo, 1, 0);
    grade->addWidget(EdtUsuario, 1, 1);
    grade->addWidget(SB_PesqEstado, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Nível de Acesso RP"), this), 2, 0, 1, 2);
    CBNivel = new QComboBox(this);
    CBNivel->setObjectName(QStringLiteral("CBNivel"));
    // The position is what Button1Click sends as @NIVEL_RP: "Operacional" is 0 and "Nível 3" is 3.
    // Inserting, sorting or reordering items would change the level granted.
    CBNivel->addItems({QStringLiteral("Operacional"), QStringLiteral("Nível 1"), QStringLiteral("Nível 2"),
                       QStringLiteral("Nível 3")});
    grade->addWidget(CBNivel, 3, 0, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Código"), this), 4, 0);
    grade->addWidget(new QLabel(QStringLiteral("Vendedor"), this), 4, 1);
    EdtCodigo = leitura("EdtCodigo");
    EdtCodigo->setMaximumWidth(50);
    EdtVendedor = leitura("EdtVendedor");
    SBPesqVendedor = CriaBotaoPesquisa(this, QStringLiteral("SBPesqVendedor"), QStringLiteral("Pesquisa Vendedor"));
    grade->addWidget(EdtCodigo, 5, 0);
    grade->addWidget(EdtVendedor, 5, 1);
    grade->addWidget(SBPesqVendedor, 5, 2);
    grade->addWidget(new QLabel(QStringLiteral("Nível de Acesso RPO"), this), 6, 0, 1, 2);
    CBNivelRPO = new QComboBox(this);
    CBNivelRPO->setObjectName(QStringLiteral("CBNivelRPO"));
    grade->addWidget(CBNivelRPO, 7, 0, 1, 2);
    Button1 = new QPushButton(QStringLiteral("Aplicar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    grade->addWidget(Button1, 8, 1, Qt::AlignRight);

    AoClicar(SB_PesqEstado, this, [this] { SB_PesqEstadoClick(); });
    AoClicar(SBPesqVendedor, this, [this] { SBPesqVendedorClick(); });
    AoClicar(Button1, this, [this] { Button1Click(); });
}

void TFAcessoAnaliseResultado::FormCreate()
{
    // The extra level is offered only to operators who hold this menu right. It is appended after
    // the four fixed items, so it takes position 4 and leaves their numbers unchanged.
    if (VerificaAcessoMenu(QStringLiteral("Operacional"), QStringLiteral("Manutenção"),
                           QStringLiteral("Acesso Análise de Resultado"), QStringLiteral("Libera Acesso Livre")))
        CBNivel->addItem(QStringLiteral("Libera Acesso Livre"));
    // No level is preselected. Position -1 is what Button1Click tests, so the operator has to
    // choose one on purpose.
    CBNivel->setCurrentIndex(-1);
    CBNivelRPO->clear();
    // The RPO combo holds descriptions without their numbers, so its order is free and the number
    // is looked up again on applying.
    for (QueryPtr niveis = ExecutaSql(QStringLiteral("select ds_nivel from dbo.nivel_rpo order by ds_nivel"));
         !niveis->eof(); niveis->next())
        CBNivelRPO->addItem(niveis->fieldByName(QStringLiteral("DS_NIVEL")).asString());
    CBNivelRPO->setCurrentIndex(-1);
}

void TFAcessoAnaliseResultado::SB_PesqEstadoClick()
{
    AbrePesquisa(QStringLiteral("TFPesqSimplesUsuario"));
    // An empty first value means that no user was picked. It clears both edits, and the second
    // value is then ignored, so a name can't appear without its group.
    EdtGrupo->setText(RetornoPesquisa1);
    EdtUsuario->setText(RetornoPesquisa1.isEmpty() ? QString() : RetornoPesquisa2);
}

void TFAcessoAnaliseResultado::SBPesqVendedorClick()
{
    AbrePesquisa(QStringLiteral("TFPesqSimplesVendedor"));
    // Works like the user search. Leaving this search without a choice also clears a seller picked
    // before, which is how the operator goes back to applying without one.
    EdtCodigo->setText(RetornoPesquisa1);
    EdtVendedor->setText(RetornoPesquisa1.isEmpty() ? QString() : RetornoPesquisa2);
}

// Both refusals use the same text, and nothing is sent to the procedure until user and levels are
// settled. The form stays open afterwards with its contents, so another user can be handled next.
void TFAcessoAnaliseResultado::Button1Click()
{
    if (CBNivel->currentIndex() < 0 || EdtUsuario->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Os campos devem ser preenchidos"), MB_OK);
        return;
    }
    // The RPO level is found by its description; none chosen is refused before the call.
    const QueryPtr nivel = ExecutaSql(QStringLiteral("select id_nivel from dbo.nivel_rpo where ds_nivel = :ds_nivel"),
                                      {CBNivelRPO->currentText()});
    // Also catches a description that has left the table since the combo was loaded.
    if (nivel->eof()) {
        MensagemSistema(this, QStringLiteral("Os campos devem ser preenchidos"), MB_OK);
        return;
    }
    korv::db::StoredProc stored(FDMDataBase->ADODatabase, QStringLiteral("STORED_ACESSO_ANALISE_RESULTADO"));
    stored.paramByName(QStringLiteral("@COD_GRUPOEMPRESA")).value = EdtGrupo->text().toInt();
    stored.paramByName(QStringLiteral("@USUARIO")).value = EdtUsuario->text();
    stored.paramByName(QStringLiteral("@NIVEL_RP")).value = CBNivel->currentIndex();
    stored.paramByName(QStringLiteral("@NIVEL_RPO")).value = nivel->fieldByName(QStringLiteral("ID_NIVEL")).asInteger();
    stored.paramByName(QStringLiteral("@RET_MSG")).value = korv::db::Variant();
    // The seller is optional: with an empty code the parameter goes out as an empty Variant,
    // because toInt on an empty text would give 0 and look like a real code.
    stored.paramByName(QStringLiteral("@COD_VENDEDOR")).value =
        EdtCodigo->text().isEmpty() ? korv::db::Variant() : korv::db::Variant(EdtCodigo->text().toInt());
    stored.execute();
    // The procedure refuses by filling @RET_MSG, not by an error, so its text must be read after
    // execute. A blank or all-space message means the levels were applied.
    const QString recusa = stored.paramByName(QStringLiteral("@RET_MSG")).asString().trimmed();
    MensagemSistema(this, recusa.isEmpty() ? QStringLiteral("Acessos aplicados com sucesso!") : recusa, MB_OK);
}
