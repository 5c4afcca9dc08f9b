-- The roles of the database and what the program may do. Runs last in the database build (after
-- the seed data), as the administrator who builds, with the psql variables `dono` (the role that
-- owns every object) and `aplicacao` (the role the program logs in as).
--
-- The program's role owns nothing. It reads and writes the rows of every table and view of our
-- schemas, except the columns held back below, and uses every sequence; it sets and checks
-- passwords only through the security-definer functions of frame/functions/010_senha.sql. The
-- grants are given here over every schema, whatever its objects are called, and default
-- privileges give the same to objects created later by the owner or by the administrator, so
-- that whoever adds a table does not have to remember a grant.

-- Deferred checks of the seed data run now: a table with pending checks cannot change owner.
set constraints all immediate;
set korvelta.dono = :'dono';
set korvelta.aplicacao = :'aplicacao';

-- Columns the program's role may never read or write, as schema.table.column.
create temp table colunas_reservadas (coluna text primary key) on commit drop;
insert into colunas_reservadas values
  ('dbo.modulousua.senha'),
  ('dbo.web_credencial.hash'),
  ('dbo.senha_internet.senha');

-- Tables the program's role may read but not change: catalogs the owner keeps and what only the
-- security-definer functions of the web side write.
create temp table tabelas_somente_leitura (tabela text primary key) on commit drop;
insert into tabelas_somente_leitura values
  ('dbo.config_relatorio'), ('dbo.web_credencial'), ('dbo.cte');
-- The road billing's catalogues name functions the program calls: only the owner keeps them.
insert into tabelas_somente_leitura values ('vev.tbdconfigrelitem'), ('vev.tbdvalidacaomotivo');
insert into tabelas_somente_leitura values ('dbo.excelbd_log'), ('dbo.excelbd_visao');
-- The tariff import queue: dbo.inclui_importacao_job checks the right and stamps user and reason.
insert into tabelas_somente_leitura values ('dbo.importacao_job');
-- The web accounts: written by dbo.grava_senha_internet, which checks the screen's rights.
insert into tabelas_somente_leitura values ('dbo.senha_internet');
-- The access levels of the result reports: written by dbo.stored_acesso_analise_resultado.
insert into tabelas_somente_leitura values ('dbo.nivel_rpo'), ('dbo.usuario_relatorio_gerencial');
-- The RPO settings: written by the functions of management/functions/170_rpo.sql; the column
-- toggle goes through dbo.view_rpo_colunas, whose trigger checks the right.
insert into tabelas_somente_leitura values ('dbo.rpo_colunas'), ('dbo.grupocliente_usuario_rpo'),
  ('dbo.usuario_rpo_trecho');
-- The RP settings per user: written by management/functions/180_rp_usuarios.sql (and the
-- column toggle through dbo.view_rp_colunas).
insert into tabelas_somente_leitura values ('dbo.rp_colunas'), ('dbo.grupocliente_usuario_rp'),
  ('dbo.rp_usuario_extracao');
-- The yearly ND-emission workbook's working rows: written by dbo.stored_planilha_emissao_nd.
insert into tabelas_somente_leitura values ('dbo.planilha_emissao_nd_resumo'), ('dbo.planilha_emissao_nd_praca');

-- Tables of identity, rights, passwords, web sessions and their logs: the program's role reads
-- them (`leitura`)
-- or not at all, and never writes them; the security-definer functions that check the logged
-- user's own right write them (frame/functions/005_identidade.sql, 010_senha.sql, 100_menu.sql,
-- 170_autorizacao.sql, 210_usuarios.sql). The users' screen writes user rows through
-- dbo.view_modulousua, whose trigger checks the same right.
create temp table tabelas_reservadas (tabela text primary key, leitura boolean not null) on commit drop;
insert into tabelas_reservadas values
  ('dbo.modulousua', true),
  ('dbo.acessonivel1menu', true), ('dbo.acessonivel2menu', true), ('dbo.acessonivel3menu', true),
  ('dbo.acessonivel4menu', true), ('dbo.acessonivel5menu', true),
  ('dbo.acessonivel3btn', true), ('dbo.acessonivel4btn', true),
  ('dbo.modulousua_senha_log', true), ('dbo.copiadireitousu_log', true),
  ('dbo.autorizacao_tentativa', true), ('dbo.autorizacao_log', true),
  ('dbo.sessao_identidade', false), ('dbo.sessao_credencial', false),
  ('dbo.sessao_senha_pendente', false),
  ('dbo.internet_session', false), ('dbo.internet_session_vev', false),
  ('dbo.senha_internet_ativacao', false);

-- Business history and logs: the program's role reads them and never writes them; the triggers
-- and functions that record what happened run as the owner (security definer) and stamp the
-- bound user. A table whose name says history or log and is not one is named in the catalog
-- test of tests/frame/IdentidadeTest.cpp.
create temp table tabelas_historico (tabela text primary key) on commit drop;
insert into tabelas_historico values
  ('dbo.estado_hist'), ('dbo.estado_icms_hist'), ('dbo.siglaaerea_hist'), ('dbo.cnpj_emissao_impedida_hist'),
  ('dbo.feriado_log'), ('dbo.feriado_estado_log'), ('dbo.feriado_cidade_log'), ('dbo.historico_carga'),
  ('dbo.fatura_item_historico'), ('dbo.nota_despacho_batimento'), ('dbo.nota_despacho_doctofiscal_log'), ('dbo.nota_despacho_log_redespacho'),
  ('dbo.coleta_log'), ('dbo.proceda_historico'), ('dbo.oen_historico'), ('dbo.fatura_historico'),
  ('dbo.faturaitem_historico'), ('dbo.faturamento_cc_oc_auditoria'), ('dbo.veiculo_log'), ('dbo.cte_historico'),
  ('dbo.ocorrencia_tipo_log'), ('dbo.codocorrencia_log'), ('dbo.codocorrencia_tipo_log'),
  ('dbo.codocorrencia_dados_requeridos_log'), ('dbo.codocorrencia_cliente_nao_aceita_log'),
  ('comissao_agentes.movimentocomissao_historico'), ('dbo.faturaciaitem_log'),
  ('dbo.cliente_alteracoes'), ('dbo.grupoempresa_alteracoes'), ('dbo.motorista_alteracoes'),
  ('dbo.nota_despacho_alteracoes'), ('tarifario.tarifario_alteracoes'), ('dbo.mdfe_motivo_log'),
  ('dbo.reverte_status_log'), ('dbo.agente_log'), ('dbo.agente_usuario_responsavel_log'),
  ('dbo.agente_usuario_responsavel_monitoramento_log'), ('dbo.agentecom_alteracoes'),
  ('dbo.agente_taxaextra_aeroporto_log'), ('dbo.agentecom_excecao_vigencia_alteracoes'),
  ('dbo.centro_de_custo_faturamento_periodo_log'), ('dbo.centro_custo_faturamento_valor_fixo_log'),
  ('dbo.centro_custo_faturamento_valor_fixo_vigencia_log'), ('dbo.edi_toyota_seq'), ('dbo.edi_anfavea_historico'),
  ('dbo.comissao_acordada_alteracoes'), ('dbo.agente_comissao_tipo_log'), ('dbo.coleta_automatica_geracao');
insert into tabelas_reservadas select h.tabela, true from tabelas_historico h;

-- Functions only other functions of the owner call: they bind an identity or check a password
-- without counting, and the program's role may not execute them.
create temp table funcoes_internas (funcao text primary key) on commit drop;
insert into funcoes_internas values
  ('dbo.vincula_identidade(integer,character varying)'),
  ('dbo.confere_senha(integer,character varying,character varying)'),
  ('dbo.confere_senha_contada(integer,character varying,character varying,character varying)'),
  ('dbo.revoga_credenciais(integer,character varying)'),
  ('dbo.grava_tentativa_autonoma(integer,character varying,character,character varying)'),
  -- The RPO per client of a given user: only its entry points, which know the user, call it.
  ('dbo.rpo_clientes_de(integer,character varying,date,date,character varying,character varying,character varying,character varying)');
-- The loopback writer keeps the administrator who builds as its owner: a loopback connection
-- without a password is open to a superuser only. Without one it writes in the caller's
-- transaction (see the function).
create temp table funcoes_do_administrador (funcao text primary key) on commit drop;
insert into funcoes_do_administrador
select 'dbo.grava_tentativa_autonoma(integer,character varying,character,character varying)'
 where (select rolsuper from pg_roles where rolname = current_user);

do $$
declare
  dono constant text := current_setting('korvelta.dono');
  aplicacao constant text := current_setting('korvelta.aplicacao');
  objeto record;
  colunas text;
begin
  -- Roles are shared by every database of the server: create them once.
  begin
    if not exists (select 1 from pg_roles where rolname = dono) then
      execute format('create role %I nologin', dono);
    end if;
    if not exists (select 1 from pg_roles where rolname = aplicacao) then
      execute format('create role %I login', aplicacao);
    end if;
    -- The role that report workbooks' commands run under (granted below, after the others).
    if not exists (select 1 from pg_roles where rolname = aplicacao || '_planilha') then
      execute format('create role %I nologin', aplicacao || '_planilha');
    end if;
  exception when duplicate_object or unique_violation then
    null;  -- another build created it at the same moment
  end;
  execute format('alter role %I nosuperuser nocreatedb nocreaterole noreplication nobypassrls',
                 aplicacao);
  if pg_has_role(aplicacao, dono, 'member') then
    execute format('revoke %I from %I', dono, aplicacao);
  end if;
  -- The identity of a backend session is keyed by its start time, which the owner's functions
  -- read from the activity view for sessions of the program's role.
  execute format('grant pg_read_all_stats to %I', dono);

  -- Every object of our schemas belongs to the owner (security-definer functions then run with
  -- the owner's rights, never with the administrator's). Extension members stay with their
  -- extension; sequences and indexes of a table follow the table.
  execute format('alter database %I owner to %I', current_database(), dono);
  for objeto in
    select n.nspname from pg_namespace n
     where n.nspname not like 'pg\_%' and n.nspname not in ('information_schema', 'public')
       and not exists (select 1 from pg_depend d
                        where d.classid = 'pg_namespace'::regclass and d.objid = n.oid
                          and d.deptype = 'e')
  loop
    execute format('alter schema %I owner to %I', objeto.nspname, dono);
  end loop;

  for objeto in
    select c.oid::regclass as nome,
           case c.relkind when 'v' then 'view' when 'm' then 'materialized view'
                          when 'S' then 'sequence' when 'f' then 'foreign table'
                          else 'table' end as tipo
      from pg_class c join pg_namespace n on n.oid = c.relnamespace
     where n.nspname not like 'pg\_%' and n.nspname <> 'information_schema'
       and c.relkind in ('r', 'p', 'v', 'm', 'f', 'S')
       and not exists (select 1 from pg_depend d
                        where d.classid = 'pg_class'::regclass and d.objid = c.oid
                          and (d.deptype = 'e' or (c.relkind = 'S' and d.deptype in ('a', 'i'))))
  loop
    execute format('alter %s %s owner to %I', objeto.tipo, objeto.nome, dono);
  end loop;

  for objeto in
    select p.oid::regprocedure as nome, case p.prokind when 'p' then 'procedure' else 'function' end as tipo
      from pg_proc p join pg_namespace n on n.oid = p.pronamespace
     where n.nspname not like 'pg\_%' and n.nspname <> 'information_schema'
       and p.prokind in ('f', 'p', 'w')
       and not exists (select 1 from pg_depend d
                        where d.classid = 'pg_proc'::regclass and d.objid = p.oid and d.deptype = 'e')
       and p.oid not in (select f.funcao::regprocedure from funcoes_do_administrador f)
  loop
    execute format('alter %s %s owner to %I', objeto.tipo, objeto.nome, dono);
  end loop;

  for objeto in
    select t.oid::regtype as nome
      from pg_type t join pg_namespace n on n.oid = t.typnamespace
     where n.nspname not like 'pg\_%' and n.nspname <> 'information_schema'
       and (t.typtype in ('d', 'e', 'r')
            or (t.typtype = 'c' and (select c.relkind from pg_class c where c.oid = t.typrelid) = 'c'))
       and not exists (select 1 from pg_depend d
                        where d.classid = 'pg_type'::regclass and d.objid = t.oid and d.deptype = 'e')
  loop
    execute format('alter type %s owner to %I', objeto.nome, dono);
  end loop;

  -- A reserved column that no longer exists is an error: its new name would be granted.
  for objeto in
    select r.coluna from colunas_reservadas r
     where not exists (select 1 from pg_attribute a
                        where a.attrelid = to_regclass(regexp_replace(r.coluna, '\.[^.]*$', ''))
                          and a.attname = regexp_replace(r.coluna, '^.*\.', '')
                          and not a.attisdropped)
  loop
    raise exception 'roles.sql: the reserved column % does not exist', objeto.coluna;
  end loop;
  -- A view over a reserved column would hand it to whoever may read the view.
  for objeto in
    select distinct v.oid::regclass as visao, r.coluna
      from colunas_reservadas r
      join pg_attribute a on a.attrelid = to_regclass(regexp_replace(r.coluna, '\.[^.]*$', ''))
                         and a.attname = regexp_replace(r.coluna, '^.*\.', '')
      join pg_depend d on d.refclassid = 'pg_class'::regclass and d.refobjid = a.attrelid
                      and d.refobjsubid = a.attnum and d.classid = 'pg_rewrite'::regclass
      join pg_rewrite w on w.oid = d.objid
      join pg_class v on v.oid = w.ev_class
     where v.oid <> a.attrelid
  loop
    raise exception 'roles.sql: the view % reads the reserved column %', objeto.visao, objeto.coluna;
  end loop;

  -- What the program's role may do.
  execute format('grant connect, temporary on database %I to %I', current_database(), aplicacao);
  for objeto in
    select n.nspname from pg_namespace n
     where n.nspname not like 'pg\_%' and n.nspname not in ('information_schema', 'dblink')
  loop
    execute format('grant usage on schema %I to %I', objeto.nspname, aplicacao);
  end loop;

  for objeto in
    select c.oid as tabela, c.oid::regclass as nome, c.relkind
      from pg_class c join pg_namespace n on n.oid = c.relnamespace
     where n.nspname not like 'pg\_%' and n.nspname <> 'information_schema'
       and c.relkind in ('r', 'p', 'v', 'm', 'f', 'S')
       and not exists (select 1 from pg_depend d
                        where d.classid = 'pg_class'::regclass and d.objid = c.oid and d.deptype = 'e')
  loop
    if objeto.relkind = 'S' then
      execute format('grant usage, select, update on sequence %s to %I', objeto.nome, aplicacao);
      continue;
    end if;
    execute format('revoke all on %s from %I', objeto.nome, aplicacao);
    if not exists (select 1 from colunas_reservadas r
                    where to_regclass(regexp_replace(r.coluna, '\.[^.]*$', '')) = objeto.tabela) then
      execute format('grant select, insert, update, delete on %s to %I', objeto.nome, aplicacao);
      continue;
    end if;
    select string_agg(quote_ident(a.attname), ', ' order by a.attnum) into colunas
      from pg_attribute a
     where a.attrelid = objeto.tabela and a.attnum > 0 and not a.attisdropped
       and not exists (select 1 from colunas_reservadas r
                        where to_regclass(regexp_replace(r.coluna, '\.[^.]*$', '')) = a.attrelid
                          and regexp_replace(r.coluna, '^.*\.', '') = a.attname);
    execute format('grant select (%s), insert (%s), update (%s) on %s to %I',
                   colunas, colunas, colunas, objeto.nome, aplicacao);
    execute format('grant delete on %s to %I', objeto.nome, aplicacao);
  end loop;

  for objeto in select t.tabela from tabelas_somente_leitura t loop
    execute format('revoke insert, update, delete on %s from %I', objeto.tabela, aplicacao);
  end loop;

  -- Security-definer functions run with the owner's rights: only the program's role calls them.
  for objeto in
    select p.oid::regprocedure as nome
      from pg_proc p join pg_namespace n on n.oid = p.pronamespace
     where n.nspname not like 'pg\_%' and n.nspname <> 'information_schema' and p.prosecdef
  loop
    execute format('revoke execute on function %s from public', objeto.nome);
    execute format('grant execute on function %s to %I', objeto.nome, aplicacao);
  end loop;

  -- Reserved tables and the history: read at most, never written, by the program's role.
  for objeto in select to_regclass(r.tabela) as nome, r.tabela, r.leitura from tabelas_reservadas r loop
    if objeto.nome is null then
      raise exception 'roles.sql: the reserved table % does not exist', objeto.tabela;
    end if;
    execute format('revoke insert, update, delete, truncate, references, trigger on %s from %I',
                   objeto.nome, aplicacao);
    if not objeto.leitura then
      execute format('revoke select on %s from %I', objeto.nome, aplicacao);
    end if;
  end loop;
  for objeto in select f.funcao::regprocedure as nome from funcoes_internas f loop
    execute format('revoke execute on function %s from public, %I', objeto.nome, aplicacao);
    execute format('grant execute on function %s to %I', objeto.nome, dono);
  end loop;

  -- Objects created later, by the owner or by the administrator who built the database.
  for objeto in select distinct criador from unnest(array[dono, current_user::text]) criador loop
    execute format('alter default privileges for role %I grant usage on schemas to %I',
                   objeto.criador, aplicacao);
    execute format('alter default privileges for role %I grant select, insert, update, delete '
                   'on tables to %I', objeto.criador, aplicacao);
    execute format('alter default privileges for role %I grant usage, select, update '
                   'on sequences to %I', objeto.criador, aplicacao);
  end loop;

  if exists (select 1 from pg_class c where c.relowner = aplicacao::regrole)
     or exists (select 1 from pg_proc p where p.proowner = aplicacao::regrole)
     or exists (select 1 from pg_namespace n where n.nspowner = aplicacao::regrole) then
    raise exception 'roles.sql: the role % owns objects of this database', aplicacao;
  end if;
end;
$$;

-- The role the commands of report workbooks run under (set inside their read-only transaction,
-- see UPlanilhaModelo.cpp): it reads the views of dbo.excelbd_visao and nothing else.
do $$
declare
  aplicacao constant text := current_setting('korvelta.aplicacao');
  planilha constant text := current_setting('korvelta.aplicacao') || '_planilha';
  visao record;
begin
  execute format('grant %I to %I', planilha, aplicacao);
  execute format('grant usage on schema dbo to %I', planilha);
  for visao in select to_regclass(v.visao) as nome, v.visao from dbo.excelbd_visao v loop
    if visao.nome is null then
      raise exception 'roles.sql: the workbook view % does not exist', visao.visao;
    end if;
    execute format('grant select on %s to %I', visao.nome, planilha);
  end loop;
end;
$$;
