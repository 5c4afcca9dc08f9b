/*
 * Lets the user pick an origin and a destination, each a company group and a user name, and has
 * one database function copy the rights between them. The constructor builds both sides from the
 * same list of groups; the caller may then fill the origin and set Ged, which is read only when
 * the copy button is pressed. The dialog stays open after a copy or an error, with its fields as
 * they were.
 */
#include "app/UCopiaDireitosUsuario.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"

TFCopiaDireitosUsuario::TFCopiaDireitosUsuario(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
}

void TFCopiaDireitosUsuario::montaTela()
{
    setObjectName(QStringLiteral("TFCopiaDireitosUsuario"));
    setWindowTitle(QStringLiteral("Permissões de Usuários"));
    QStringList siglas;
    QueryPtr grupos = ExecutaSql(QStringLiteral("select sigla from dbo.grupoempresa order by sigla"));
    for (; !grupos->eof(); grupos->next())
        siglas << grupos->field(0).asString();

    auto* layout = new QVBoxLayout(this);
    // Builds one side of the form. The last two parameters are references to the member pointers,
    // so each call sets the members that the other methods use.
    auto lado = [&](const QString& titulo, const char* combo, const char* edit, QComboBox*& grupo, QLineEdit*& usuario) {
        auto* caixa = new QGroupBox(titulo, this);
        auto* campos = new QFormLayout(caixa);
        grupo = new QComboBox(caixa);
        grupo->setObjectName(QLatin1String(combo));
        grupo->addItems(siglas);
        // Filling an empty combo selects its first item; -1 undoes that, so a group left unchosen
        // is caught by the check before the copy.
        grupo->setCurrentIndex(-1);
        usuario = new QLineEdit(caixa);
        usuario->setObjectName(QLatin1String(edit));
        usuario->setMaxLength(10);
        campos->addRow(QStringLiteral("Grupo"), grupo);
        campos->addRow(QStringLiteral("Usuário"), usuario);
        layout->addWidget(caixa);
    };
    lado(QStringLiteral("Origem"), "CB_GrupoOrigem", "Edt_UsuarioOrigem", CB_GrupoOrigem, Edt_UsuarioOrigem);
    lado(QStringLiteral("Destino"), "CB_GrupoDestino", "Edt_UsuarioDestino", CB_GrupoDestino, Edt_UsuarioDestino);
    Btn_Copiar = new QPushButton(QStringLiteral("Copiar Direitos"), this);
    Btn_Copiar->setObjectName(QStringLiteral("Btn_Copiar"));
    layout->addWidget(Btn_Copiar);
    AoClicar(Btn_Copiar, this, [this] { Btn_CopiarClick(); });
}

void TFCopiaDireitosUsuario::DefineOrigem(const QString& sigla, const QString& usuario)
{
    // An unknown sigla gives -1 from findText, which leaves the group unselected and makes the
    // copy ask for it.
    CB_GrupoOrigem->setCurrentIndex(CB_GrupoOrigem->findText(sigla));
    Edt_UsuarioOrigem->setText(usuario);
}

void TFCopiaDireitosUsuario::Btn_CopiarClick()
{
    CursorEspera espera;
    const QString origem = Edt_UsuarioOrigem->text().trimmed();
    const QString destino = Edt_UsuarioDestino->text().trimmed();
    // The names are already trimmed, so one made only of spaces counts as empty.
    if (origem.isEmpty() || destino.isEmpty() || CB_GrupoOrigem->currentIndex() < 0 ||
        CB_GrupoDestino->currentIndex() < 0) {
        MensagemSistema(this, QStringLiteral("Preencha todos os campos!"), MB_ICONINFORMATION);
        return;
    }
    try {
        // The values are listed in the order of the placeholders: Ged first, the acting user last,
        // cut to ten characters like the names typed here.
        ExecutaSql(QStringLiteral("select dbo.copia_direitos_usuario(:ged, :origem, :destino, :grupo_origem, "
                                  ":grupo_destino, :usuario_acao)"),
                   {Ged, origem, destino, CB_GrupoOrigem->currentText(), CB_GrupoDestino->currentText(),
                    UsuarioLogadoCurto.left(10)});
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
        return;
    }
    MensagemSistema(this, QStringLiteral("Permissões copiadas com sucesso!"), MB_ICONINFORMATION);
}
