-- The menu tree of the system and the users' rights on it.
--
-- An entry is named by its own text together with the texts of every level above it (the menu
-- captions without the accelerator "&"): level 1 the system ("OPERACIONAL"), level 2 a top menu,
-- level 3 an item of its drop-down, level 4 an item one level further down or a named right
-- inside the screen of a level-3 item, level 5 a named right inside the screen of a level-4 item.
-- The screens pass these texts in any letter case, so every key is unique and compared in upper
-- case (accents and blanks count).

-- Registry of the tree: which entries exist.
create table dbo.modulomenunivel1 (
  desc_nivel1  varchar(20) not null,
  primary key (desc_nivel1)
);
create unique index modulomenunivel1_chave on dbo.modulomenunivel1 (upper(desc_nivel1));

create table dbo.modulomenunivel2 (
  desc_nivel1  varchar(20) not null,
  desc_nivel2  varchar(255) not null,
  seqmenu      integer,
  diversos     varchar(255),
  primary key (desc_nivel1, desc_nivel2)
);
create unique index modulomenunivel2_chave on dbo.modulomenunivel2 (upper(desc_nivel1), upper(desc_nivel2));

create table dbo.modulomenunivel3 (
  desc_nivel1  varchar(20) not null,
  desc_nivel2  varchar(255) not null,
  desc_nivel3  varchar(255) not null,
  iaec         char(1) not null default 'N' check (iaec in ('S', 'N')),
  seqmenu      integer,
  diversos     varchar(255),
  primary key (desc_nivel1, desc_nivel2, desc_nivel3)
);
create unique index modulomenunivel3_chave
  on dbo.modulomenunivel3 (upper(desc_nivel1), upper(desc_nivel2), upper(desc_nivel3));

create table dbo.modulomenunivel4 (
  desc_nivel1  varchar(20) not null,
  desc_nivel2  varchar(255) not null,
  desc_nivel3  varchar(255) not null,
  desc_nivel4  varchar(255) not null,
  iaec         char(1) not null default 'N' check (iaec in ('S', 'N')),
  seqmenu      integer,
  diversos     varchar(255),
  primary key (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
);
create unique index modulomenunivel4_chave
  on dbo.modulomenunivel4 (upper(desc_nivel1), upper(desc_nivel2), upper(desc_nivel3), upper(desc_nivel4));

create table dbo.modulomenunivel5 (
  desc_nivel1  varchar(20) not null,
  desc_nivel2  varchar(255) not null,
  desc_nivel3  varchar(255) not null,
  desc_nivel4  varchar(255) not null,
  desc_nivel5  varchar(255) not null,
  iaec         char(1) not null default 'N' check (iaec in ('S', 'N')),
  primary key (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, desc_nivel5)
);
create unique index modulomenunivel5_chave
  on dbo.modulomenunivel5 (upper(desc_nivel1), upper(desc_nivel2), upper(desc_nivel3), upper(desc_nivel4),
                           upper(desc_nivel5));

-- Levels 6 and 7 hold only the deeper folders and files of the quality-standard libraries (the
-- menu itself stops at level 5; no rights are kept for them).
create table dbo.modulomenunivel6 (
  desc_nivel1  varchar(20) not null,
  desc_nivel2  varchar(255) not null,
  desc_nivel3  varchar(255) not null,
  desc_nivel4  varchar(255) not null,
  desc_nivel5  varchar(255) not null,
  desc_nivel6  varchar(255) not null,
  iaec         char(1) not null default 'N' check (iaec in ('S', 'N')),
  primary key (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, desc_nivel5, desc_nivel6)
);
create unique index modulomenunivel6_chave
  on dbo.modulomenunivel6 (upper(desc_nivel1), upper(desc_nivel2), upper(desc_nivel3), upper(desc_nivel4),
                           upper(desc_nivel5), upper(desc_nivel6));

create table dbo.modulomenunivel7 (
  desc_nivel1  varchar(20) not null,
  desc_nivel2  varchar(255) not null,
  desc_nivel3  varchar(255) not null,
  desc_nivel4  varchar(255) not null,
  desc_nivel5  varchar(255) not null,
  desc_nivel6  varchar(255) not null,
  desc_nivel7  varchar(255) not null,
  iaec         char(1) not null default 'N' check (iaec in ('S', 'N')),
  primary key (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, desc_nivel5, desc_nivel6, desc_nivel7)
);
create unique index modulomenunivel7_chave
  on dbo.modulomenunivel7 (upper(desc_nivel1), upper(desc_nivel2), upper(desc_nivel3), upper(desc_nivel4),
                           upper(desc_nivel5), upper(desc_nivel6), upper(desc_nivel7));

-- Rights on the entries: one row per company group, user and entry; "S" granted, "N" refused.
-- How a missing row reads depends on the level (see dbo.getacessonivelmenu and the main form).
create table dbo.acessonivel1menu (
  cod_grupoempresa  integer not null,
  usuario           varchar(10) not null,
  desc_nivel1       varchar(20) not null,
  enabled_menu      char(1) not null default 'N' check (enabled_menu in ('S', 'N')),
  primary key (cod_grupoempresa, usuario, desc_nivel1)
);
create unique index acessonivel1menu_chave
  on dbo.acessonivel1menu (cod_grupoempresa, upper(usuario), upper(desc_nivel1));

create table dbo.acessonivel2menu (
  cod_grupoempresa  integer not null,
  usuario           varchar(10) not null,
  desc_nivel1       varchar(20) not null,
  desc_nivel2       varchar(255) not null,
  enabled_menu      char(1) not null default 'N' check (enabled_menu in ('S', 'N')),
  primary key (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2)
);
create unique index acessonivel2menu_chave
  on dbo.acessonivel2menu (cod_grupoempresa, upper(usuario), upper(desc_nivel1), upper(desc_nivel2));

create table dbo.acessonivel3menu (
  cod_grupoempresa  integer not null,
  usuario           varchar(10) not null,
  desc_nivel1       varchar(20) not null,
  desc_nivel2       varchar(255) not null,
  desc_nivel3       varchar(255) not null,
  enabled_menu      char(1) not null default 'N' check (enabled_menu in ('S', 'N')),
  primary key (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3)
);
create unique index acessonivel3menu_chave
  on dbo.acessonivel3menu (cod_grupoempresa, upper(usuario), upper(desc_nivel1), upper(desc_nivel2),
                           upper(desc_nivel3));

create table dbo.acessonivel4menu (
  cod_grupoempresa  integer not null,
  usuario           varchar(10) not null,
  desc_nivel1       varchar(20) not null,
  desc_nivel2       varchar(255) not null,
  desc_nivel3       varchar(255) not null,
  desc_nivel4       varchar(255) not null,
  enabled_menu      char(1) not null default 'N' check (enabled_menu in ('S', 'N')),
  primary key (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
);
create unique index acessonivel4menu_chave
  on dbo.acessonivel4menu (cod_grupoempresa, upper(usuario), upper(desc_nivel1), upper(desc_nivel2),
                           upper(desc_nivel3), upper(desc_nivel4));

create table dbo.acessonivel5menu (
  cod_grupoempresa  integer not null,
  usuario           varchar(10) not null,
  desc_nivel1       varchar(20) not null,
  desc_nivel2       varchar(255) not null,
  desc_nivel3       varchar(255) not null,
  desc_nivel4       varchar(255) not null,
  desc_nivel5       varchar(255) not null,
  enabled_menu      char(1) not null default 'N' check (enabled_menu in ('S', 'N')),
  primary key (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, desc_nivel5)
);
create unique index acessonivel5menu_chave
  on dbo.acessonivel5menu (cod_grupoempresa, upper(usuario), upper(desc_nivel1), upper(desc_nivel2),
                           upper(desc_nivel3), upper(desc_nivel4), upper(desc_nivel5));

-- Every use of a main-menu item: its caption as defined (accelerator included) and the user.
create table dbo.menuusado (
  id         bigint generated by default as identity primary key,
  menuusado  varchar(255) not null,
  usuario    varchar(10),
  data       timestamp not null default localtimestamp
);

-- The clients whose invoices a user may see (a user without rows sees all); any row also opens
-- the receivables and invoice items of the main menu to the user, whatever the rights say.
create table dbo.cliente_usuario_acesso (
  id            integer generated by default as identity primary key,
  usuario       varchar(10) not null,
  cod_cnpj_cpf  varchar(14)
);
create index cliente_usuario_acesso_usuario on dbo.cliente_usuario_acesso (upper(usuario));
