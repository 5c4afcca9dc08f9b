/*
 * Picks a user through the search screen and asks the database to send that login its password
 * activation mail. The search leaves its answer in the shared RetornoPesquisa texts, from which
 * the login and group are copied; the mail address is then read from the login's web account. The
 * send button works from the login box alone, so a login can also be typed without searching.
 */
#include "parties/UEmailAtivacaoSenhaUsuario.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"

TFEmailAtivacaoSenhaUsuario::TFEmailAtivacaoSenhaUsuario(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FEmailAtivacaoSenhaUsuario"));
    setWindowTitle(QStringLiteral("Enviar e-mail de ativação de senha de usuário"));
    auto edit = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    Edt_Usuario = edit("Edt_Usuario");
    MaiusculasAoDigitar(Edt_Usuario);
    Edt_Grupo = edit("Edt_Grupo");
    // The group is shown for information: it is filled by the search and not sent with the
    // request.
    Edt_Grupo->setReadOnly(true);
    Edt_Email = edit("Edt_Email");
    SB_PesqUsuario = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqUsuario"), QStringLiteral("Pesquisa Usuário"));
    Bit_EmailAtivacao = new QPushButton(QStringLiteral("E-mail Ativação Senha"), this);
    Bit_EmailAtivacao->setObjectName(QStringLiteral("Bit_EmailAtivacao"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    auto* grade = new QGridLayout;
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Usuario"), QStringLiteral("Usuário")), 0, 0);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Grupo"), QStringLiteral("Grupo")), 0, 2);
    grade->addWidget(Edt_Usuario, 1, 0);
    grade->addWidget(SB_PesqUsuario, 1, 1);
    grade->addWidget(Edt_Grupo, 1, 2);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Email"), QStringLiteral("Atualizar E-mail")), 2, 0);
    grade->addWidget(Edt_Email, 3, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grade);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Bit_EmailAtivacao);
    botoes->addStretch(1);
    botoes->addWidget(Sair);
    layout->addLayout(botoes);
    AoClicar(SB_PesqUsuario, this, [this] { SB_PesqUsuarioClick(); });
    AoClicar(Bit_EmailAtivacao, this, [this] { Bit_EmailAtivacaoClick(); });
    AoClicar(Sair, this, [this] { close(); });
}

void TFEmailAtivacaoSenhaUsuario::SB_PesqUsuarioClick()
{
    AbrePesquisa(QStringLiteral("TFPesqSimplesUsuario"));
    // The first returned text is the group and the second the login. A blank group is taken as
    // nothing chosen, and all three boxes are emptied.
    if (RetornoPesquisa1.trimmed().isEmpty()) {
        for (QLineEdit* e : {Edt_Usuario, Edt_Grupo, Edt_Email})
            e->clear();
        return;
    }
    Edt_Usuario->setText(RetornoPesquisa2.trimmed());
    Edt_Grupo->setText(RetornoPesquisa1.trimmed());
    // Both sides are upper-cased, so "Maria" in the table matches "MARIA" in the box. The login is
    // bound as a parameter, not joined to the SQL text.
    const korv::db::Variant email = FDMDataBase->ADODatabase->queryValue(
        QStringLiteral("select email from dbo.senha_internet where upper(usuario) = upper(:usuario)"),
        {Edt_Usuario->text()});
    if (!korv::db::isNullValue(email) && !korv::db::valueToString(email).trimmed().isEmpty())
        Edt_Email->setText(korv::db::valueToString(email));
}

void TFEmailAtivacaoSenhaUsuario::Bit_EmailAtivacaoClick()
{
    // The select is run for the effect of the function it calls. An exception from it would skip
    // the message below.
    FDMDataBase->ADODatabase->queryValue(QStringLiteral("select dbo.stored_enviar_email_ativacao_senha_usuario(:u)"),
                                         {Edt_Usuario->text().trimmed()});
    MensagemTitulo(this, QStringLiteral("E-mail enviado com sucesso!"), QStringLiteral("Korvelta"));
}
