#pragma once

// The tariff context of the services hub as the screens embedded in it see it: the client (tax
// id and name), the tariff kind, the client group and the tariff model whose rows a service
// configuration belongs to. The hub owns the context and hands it to each screen it embeds
// (TelaServico::DefineContexto) before showing it; the screens read and change the context only
// through it.

#include <QString>
#include <QStringList>
#include <optional>

#include "forms/UHubTelas.h"

class QWidget;

// The tariff kinds offered by the hub, in the order of its list: the item text and the letter
// the services and tariffs store ("F"RACIONADA is stored as "C").
const QStringList& ItensTipoTarifa();
QString LetraDoTipoTarifa(const QString& item);
// The item of a letter; empty when none has it.
QString ItemDoTipoTarifa(const QString& letra);

// The number at the head of a model text ("12 - DESCRIPTION"): the text before the first "-",
// trimmed; none when that is no whole number.
std::optional<int> NumeroDoModelo(const QString& texto);

// What a screen needs of the context at once.
struct ContextoTarifa {
    QString cnpj;
    QString tipo;   // the tariff kind's letter
    QString grupo;
    int modelo = 0;
};

class ContextoServicos {
public:
    virtual ~ContextoServicos() = default;

    // The client: the tax id shown, and the tax id set as if typed and left (the name is read
    // again; an unknown tax id says "Cliente não encontrado.").
    virtual QString Cnpj() const = 0;
    virtual void DefineCnpj(const QString& cnpj) = 0;
    virtual QString NomeCliente() const = 0;

    // The tariff kind: the letter of the chosen item (empty with none chosen); choosing by letter
    // leaves no item chosen when no item has that letter.
    virtual QString LetraTipoTarifa() const = 0;
    virtual void SelecionaTipoTarifa(const QString& letra) = 0;
    virtual void LimpaTipoTarifa() = 0;

    // The client group, and its lookup: a preset group is taken without showing the dialog
    // (once); either way the models of the group and kind are read again.
    virtual QString Grupo() const = 0;
    virtual void PreSelecionaGrupo(const QString& grupo) = 0;
    virtual void PesquisaGrupo() = 0;

    // The tariff model: the text of the chosen item, and the choice of the item of a number
    // (none chosen when no item has it).
    virtual QString TextoModelo() const = 0;
    virtual void SelecionaModelo(int numero) = 0;

    std::optional<int> NumeroModelo() const { return NumeroDoModelo(TextoModelo()); }
    // The whole context; without a model number "Informe o modelo da tarifa!" is shown (owned
    // by `tela`) and the caller's action stops (silent abort).
    ContextoTarifa ObtemContextoTarifa(QWidget* tela) const;
};

// A screen that runs embedded in the services hub: the hub gives it the context right after
// creating it, before it is shown, and the context outlives the screen.
class TelaServico {
public:
    virtual ~TelaServico() = default;
    virtual void DefineContexto(ContextoServicos* contexto) = 0;
};


// The client lookup of the service screens ("Pesquisa de clientes"); answers the tax id chosen,
// empty when cancelled.
QString PesquisaClienteServicos(QWidget* dono);

// The service lookup of the service screens ("Pesquisa de serviços"): its filter on the client's
// tax id is shown, pre-filled with the context's client (tax id and name); with `somenteAtivos`
// the "active only" filter is on. The registers take the columns `retornos` of the row chosen;
// answers the first (empty when cancelled).
QString PesquisaServicosCliente(QWidget* dono, const ContextoServicos* contexto, const QStringList& retornos,
                                bool somenteAtivos);
