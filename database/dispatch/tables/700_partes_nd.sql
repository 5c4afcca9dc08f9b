-- Parties of a dispatch note: the customer lists that switch behaviour by CNPJ root, and the
-- log of the releases of a recipient's data for editing.

-- Customer lists: each row puts one CNPJ root (the first eight characters of a tax id, digits
-- or upper-case letters) on a list.
--   AVISO_HOUSE_CTRC    sender or recipient: the house or CTRC document must be issued
--   PROTOCOLO_ASSINADO  any party: the client's signed protocol goes back with the cargo
--   TIPO_MATERIAL       the paying party: the kind of material is asked for
--   PROJETO_ID          the paying party: a project id is asked for
create table dbo.cliente_lista_raiz (
  lista          varchar(20) not null check (lista in ('AVISO_HOUSE_CTRC', 'PROTOCOLO_ASSINADO',
                                                   'TIPO_MATERIAL', 'PROJETO_ID')),
  raiz           dbo.raiz_cnpj not null,
  usua_inclusao  varchar(10),
  dt_inclusao    timestamp not null default localtimestamp,
  primary key (lista, raiz)
);
comment on table dbo.cliente_lista_raiz is 'Listas de Clientes por Raiz de CNPJ';

-- Who released the recipient of a saved dispatch note for editing, and when.
create table dbo.nota_despacho_liberacao_cliente (
  id                bigint generated always as identity primary key,
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  cod_cnpj_cpf      varchar(14),
  usuario           varchar(10),
  dt_liberacao      timestamp not null default localtimestamp
);
create index nota_despacho_liberacao_cliente_nd on dbo.nota_despacho_liberacao_cliente (cod_grupoempresa, numero_nd);
