-- The deadline of dispatch notes, set-based: the notes to work out are rows of the session table
-- prazo_nd (filled by the caller); each step of the search is one statement over all rows still
-- without a rule, and the business days are counted in one statement at the end. The steps, in
-- the order of the memo of the test screen, and the three passes inside each client step are in
-- database/geography/PRAZOS.md.

-- Emptying and analysing the session tables of the deadline: a large set is truncated and
-- analysed, a small one (a note's test) only has its rows deleted, so that the statements planned
-- for it in this session stay planned (a truncate or analyze makes every one plan again).
create function dbo.esvazia_prazo_temp(tabela text) returns void
language plpgsql as $$
declare
  linhas integer;
begin
  execute format('select count(*) from (select 1 from pg_temp.%I limit 1001) x', tabela) into linhas;
  if linhas > 1000 then
    execute format('truncate pg_temp.%I', tabela);
  elsif linhas > 0 then
    execute format('delete from pg_temp.%I', tabela);
  end if;
end $$;

-- A sample of 3,000 rows is enough for the joins of these tables (the default 30,000 made each
-- analysis of a batch cost half a second).
create function dbo.analisa_prazo_temp(tabela text) returns void
language plpgsql set default_statistics_target = 10 as $$
declare
  linhas integer;
begin
  execute format('select count(*) from (select 1 from pg_temp.%I limit 1001) x', tabela) into linhas;
  if linhas > 1000 then
    execute format('analyze pg_temp.%I', tabela);
  end if;
end $$;

-- The session table of the notes being worked out, created empty (or emptied).
create function dbo.prepara_prazo_nd() returns void
language plpgsql as $$
begin
  create temp table if not exists prazo_nd (
    cod_grupoempresa  integer not null,
    numero_nd         integer not null,
    pagador           varchar(14),
    remetente         varchar(14),
    destinatario      varchar(14),
    cid_orig          integer,
    cid_dest          integer,
    uf_dest           varchar(2),
    sig_orig          varchar(3),
    sig_dest          varchar(3),
    comp_orig         varchar(3),
    comp_dest         varchar(3),
    loc_orig          varchar(1),
    loc_dest          varchar(1),
    id_servico        integer,
    id_modal          integer,
    id_conteudo       integer,
    inicio            timestamp,
    hr_coleta         varchar(5),
    dia_semana        smallint,
    fds_cliente       boolean,
    corridos_cliente  boolean,
    limite_coleta     timestamp,
    passo             text,
    regra             text,
    dias              integer,
    hr_limite         varchar(5),
    fds_util          boolean,
    corridos          boolean,
    limite            timestamp,
    fds               boolean,
    base              date,
    ultimo            date,
    extra             integer,
    ordinal_base      integer,
    log               text not null default '',
    primary key (cod_grupoempresa, numero_nd)
  );
  perform dbo.esvazia_prazo_temp('prazo_nd');
end $$;

-- What the steps compare, read once per note from the note, its pick-up, payer and service:
-- the payer (sender "C", recipient "F", third party "T"), the cities, the airport codes and their
-- competence, the localities for the client rules (the city's class unless the payer's tax-id
-- root is excepted, else the note's), service, modal and content, and the start of the count
-- (the pick-up's realisation, else its planned time, when the note has a pick-up; else its issue).
-- The rows are written anew in one insert (cheaper than updating each), and each distinct city
-- name and state of the notes is looked up once; a row naming no note is dropped. Its joins go in
-- the order written (every one hangs on the notes): planning the orders of a dozen tables cost
-- more than reading one note.
create function dbo.carrega_prazo_nd() returns void
language plpgsql set join_collapse_limit = 1 set from_collapse_limit = 1 as $$
begin
  create temp table if not exists prazo_nd_nota as
  select n.cod_grupoempresa, n.numero_nd, n.rem_cod_cnpj_cpf as pagador, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf,
         n.rem_cidade, n.rem_estado, n.dest_cidade, n.dest_estado, n.rem_siglaaerea, n.dest_siglaaerea,
         n.rem_localizacao, n.dest_localizacao, n.ext_id_servico, n.conteudo, c.data_limite_entrega,
         n.data_emissao as inicio
    from dbo.nota_despacho n, dbo.coleta c
  with no data;
  perform dbo.esvazia_prazo_temp('prazo_nd_nota');
  insert into prazo_nd_nota
  select k.cod_grupoempresa, k.numero_nd, x.pagador, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.rem_cidade,
         n.rem_estado, n.dest_cidade, n.dest_estado, n.rem_siglaaerea, n.dest_siglaaerea, n.rem_localizacao,
         n.dest_localizacao, n.ext_id_servico, n.conteudo,
         c.data_limite_entrega, coalesce(c.data_hora_realizada, c.data_hora_para_coleta, n.data_emissao)
    from prazo_nd k
    join dbo.nota_despacho n on n.cod_grupoempresa = k.cod_grupoempresa and n.numero_nd = k.numero_nd
    cross join lateral (select case n.cif_fob when 'F' then n.dest_cod_cnpj_cpf when 'T' then n.ter_cod_cnpj_cpf
                                              else n.rem_cod_cnpj_cpf end as pagador) x
    left join dbo.coleta c on c.cod_grupoempresa = n.cod_grupoempresa_coleta and c.numero_coleta = n.cod_coleta;
  -- The notes and their cities are session tables rather than parts of one statement: with their
  -- true sizes the joins below are hash joins on a few thousand cities, not sorts of the notes.
  perform dbo.analisa_prazo_temp('prazo_nd_nota');
  create temp table if not exists prazo_nd_cidade (nome varchar(50), uf varchar(2), codigo integer);
  perform dbo.esvazia_prazo_temp('prazo_nd_cidade');
  insert into prazo_nd_cidade
  select l.nome, l.uf, dbo.getcidade(l.nome, l.uf)
    from (select q.rem_cidade as nome, q.rem_estado as uf from prazo_nd_nota q
          union
          select q.dest_cidade, q.dest_estado from prazo_nd_nota q) l;
  perform dbo.analisa_prazo_temp('prazo_nd_cidade');
  perform dbo.esvazia_prazo_temp('prazo_nd');
  insert into prazo_nd (cod_grupoempresa, numero_nd, pagador, remetente, destinatario, cid_orig, cid_dest, uf_dest,
                        sig_orig, sig_dest, comp_orig, comp_dest, loc_orig, loc_dest, id_servico, id_modal, id_conteudo,
                        inicio, hr_coleta, dia_semana, limite_coleta, fds_cliente, corridos_cliente, log)
  select q.cod_grupoempresa, q.numero_nd, q.pagador, q.rem_cod_cnpj_cpf, q.dest_cod_cnpj_cpf, co.codigo, cd.codigo,
         q.dest_estado, q.rem_siglaaerea, q.dest_siglaaerea,
         coalesce(so.sig_competencia, so.sigla, q.rem_siglaaerea), coalesce(sd.sig_competencia, sd.sigla, q.dest_siglaaerea),
         -- The city classes of the client rules, unless the payer's tax-id root is excepted.
         case when ex.excecao then q.rem_localizacao else coalesce(lo.localidade, q.rem_localizacao) end,
         case when ex.excecao then q.dest_localizacao else coalesce(ld.localidade, q.dest_localizacao) end,
         q.ext_id_servico, s.id_modal,
         -- A service that lists the contents its deadlines count ignores the others.
         case when q.ext_id_servico is null
                or not exists (select 1 from dbo.servico_conteudo_prazo cp where cp.id_servico = q.ext_id_servico)
                or exists (select 1 from dbo.servico_conteudo_prazo cp
                            where cp.id_servico = q.ext_id_servico and cp.id_conteudo = ct.id_conteudo)
              then ct.id_conteudo end,
         q.inicio, to_char(q.inicio, 'HH24:MI'), extract(dow from q.inicio)::smallint + 1, q.data_limite_entrega,
         cl.tp_dia_util_finais_de_semana, cl.tp_dia_corrido_prazo,
         'Início da contagem: ' || coalesce(to_char(q.inicio, 'DD/MM/YYYY HH24:MI'), 'sem data') || chr(10)
    from prazo_nd_nota q
    left join prazo_nd_cidade co on co.nome = q.rem_cidade and co.uf = q.rem_estado
    left join prazo_nd_cidade cd on cd.nome = q.dest_cidade and cd.uf = q.dest_estado
    left join dbo.servico s on s.id_servico = q.ext_id_servico
    left join dbo.conteudo ct on upper(ct.ds_conteudo) = upper(btrim(q.conteudo))
    left join dbo.siglaaerea so on so.sigla = q.rem_siglaaerea
    left join dbo.siglaaerea sd on sd.sigla = q.dest_siglaaerea
    left join dbo.cliente cl on cl.codigo_cnpj_cpf = q.pagador
    left join dbo.prazo_entrega_cliente_geral_cidade_localizacao lo on lo.id_cidade = co.codigo
    left join dbo.prazo_entrega_cliente_geral_cidade_localizacao ld on ld.id_cidade = cd.codigo
    cross join lateral (select (lo.id_cidade is not null or ld.id_cidade is not null)
                               and exists (select 1 from dbo.prazo_entrega_cliente_geral_cidade_localizacao_excecao_cliente e
                                            where left(e.codigo_cnpj_cpf, 8) = left(q.pagador, 8)) as excecao) ex;
  perform dbo.analisa_prazo_temp('prazo_nd');
end $$;

-- The pass of a client rule for a note: 1 all fields (the note's service, modal and content),
-- 2 the note's service, 3 the pick-up time (a rule of no service with the note's modal and
-- content or none); null when the rule does not serve the note. A rule with a pick-up time
-- serves pick-ups up to that time.
create function dbo.passe_regra_prazo(r_servico integer, r_modal integer, r_conteudo integer, r_hora varchar,
                                      n_servico integer, n_modal integer, n_conteudo integer, n_hora varchar)
returns integer
language sql immutable as $$
  select case
           when r_hora is not null and n_hora > r_hora then null
           when r_servico is not null and r_servico is distinct from n_servico then null
           when r_servico is not null and coalesce(r_modal = n_modal, true) and coalesce(r_conteudo = n_conteudo, true) then 1
           when r_servico is not null then 2
           when coalesce(r_modal = n_modal, true) and coalesce(r_conteudo = n_conteudo, true) then 3
         end $$;

-- One client step over all notes still without a rule: `candidatos` is a select of
-- (cod_grupoempresa, numero_nd, id_seq, servico, modal, conteudo, hora, dias, hr_limite, fds)
-- of the rules of the step's route for each note; the best pass wins, then the rule with a
-- pick-up time (the earliest that serves), then the oldest rule.
create function dbo.aplica_passo_prazo(passo text, tabela text, candidatos text) returns void
language plpgsql as $$
begin
  execute format($f$
    update prazo_nd p
       set passo = %L, regra = %L || ' ' || m.id_seq,
           dias = m.dias, hr_limite = m.hr_limite, fds_util = m.fds, corridos = false,
           log = p.log || %L || ': regra ' || m.id_seq || ' (' ||
                 case m.passe when 1 then 'todos os campos' when 2 then 'serviço da ND' else 'horário de coleta' end || ')' || chr(10)
      from (select distinct on (c.cod_grupoempresa, c.numero_nd) c.*
              from (select c.*, dbo.passe_regra_prazo(c.servico, c.modal, c.conteudo, c.hora,
                                                      n.id_servico, n.id_modal, n.id_conteudo, n.hr_coleta) as passe
                      from (%s) c (cod_grupoempresa, numero_nd, id_seq, servico, modal, conteudo, hora, dias,
                                   hr_limite, fds)
                      join prazo_nd n on n.cod_grupoempresa = c.cod_grupoempresa and n.numero_nd = c.numero_nd
                     where n.passo is null) c
             where c.passe is not null
             order by c.cod_grupoempresa, c.numero_nd, c.passe, c.hora nulls last, c.id_seq) m
     where p.cod_grupoempresa = m.cod_grupoempresa and p.numero_nd = m.numero_nd and p.passo is null$f$,
    passo, tabela, passo, candidatos);
end $$;

-- A weekday exception of the rule found (its recipient or sender, the pick-up's weekday) takes
-- the place of the rule's days and hour.
create function dbo.aplica_excecoes_prazo(tabela_regra text, tabela_destino text, tabela_origem text,
                                          coluna_regra text, coluna_origem text) returns void
language plpgsql as $$
begin
  execute format($f$
    update prazo_nd p
       set dias = e.qt_dias_limite, hr_limite = coalesce(e.hr_limite, p.hr_limite),
           log = p.log || 'Prazo entrega cliente geral exceção: ' || e.quem || ' ' || e.cnpj || ', dia ' || e.dia_semana || chr(10)
      from (select 'destinatário' as quem, d.%1$I as regra, d.cd_cnpj_cpf_dest as cnpj, d.dia_semana, d.qt_dias_limite, d.hr_limite, 1 as ordem
              from dbo.%2$I d
            union all
            select 'remetente', o.%1$I, o.%4$I, o.dia_semana, o.qt_dias_limite, o.hr_limite, 2
              from dbo.%3$I o) e
     where p.regra = %5$L || ' ' || e.regra
       and e.dia_semana = p.dia_semana
       and e.cnpj = case e.ordem when 1 then p.destinatario else p.remetente end
       and not exists (select 1 from dbo.%2$I d2
                        where e.ordem = 2 and d2.%1$I = e.regra and d2.cd_cnpj_cpf_dest = p.destinatario
                          and d2.dia_semana = p.dia_semana)$f$,
    coluna_regra, tabela_destino, tabela_origem, coluna_origem, tabela_regra);
end $$;

-- The last day and limit of every row of prazo_nd with a rule and no limit yet, all rows at once.
-- The payer's own settings widen the rule's (weekends as business days, calendar days). Business
-- days are counted on a calendar of the period numbered by working-day ordinals (weekdays without
-- national holidays; every day without them when weekends count): the last day is the counted day
-- whose ordinal is the start's plus the days plus the holidays of the destination's state and city
-- that fall on counted days up to it, found by a join on that ordinal. Adding those may reach
-- further holidays, so the holidays of the rows whose last day moved are counted again until none
-- moves (a round or two).
create function dbo.limites_prazo_nd() returns void
language plpgsql as $$
declare
  movidas integer;
  rodadas integer := 0;
begin
  update prazo_nd p
     set fds = coalesce(p.fds_util, false) or coalesce(p.fds_cliente, false),
         corridos = coalesce(p.corridos, false) or coalesce(p.corridos_cliente, false),
         base = p.inicio::date, extra = 0, ultimo = null
   where p.passo is not null and p.limite is null and p.inicio is not null and p.dias is not null;
  update prazo_nd p set ultimo = p.base + greatest(p.dias, 0)
   where p.base is not null and p.limite is null and (p.corridos or p.dias <= 0);
  -- The rules found changed the rows since they were loaded: the joins below need their true shape.
  perform dbo.analisa_prazo_temp('prazo_nd');

  create temp table if not exists prazo_calendario (dia date primary key, ordinal_util integer, ordinal_fds integer,
                                                    nacional boolean);
  perform dbo.esvazia_prazo_temp('prazo_calendario');
  insert into prazo_calendario
  select d::date,
         sum(case when extract(isodow from d) < 6 and f.data is null then 1 else 0 end) over (order by d)::integer,
         sum(case when f.data is null then 1 else 0 end) over (order by d)::integer,
         f.data is not null
    from generate_series((select min(base) from prazo_nd),
                         (select max(base + dias * 3 + 60) from prazo_nd where ultimo is null and base is not null),
                         interval '1 day') d
    left join dbo.feriado f on f.data = d and not f.fim_de_semana;
  -- The counted days by their ordinal: each ordinal names one counted day.
  create temp table if not exists prazo_dia_contado (fds boolean, ordinal integer, dia date, primary key (fds, ordinal));
  perform dbo.esvazia_prazo_temp('prazo_dia_contado');
  insert into prazo_dia_contado
  select false, c.ordinal_util, c.dia from prazo_calendario c where not c.nacional and extract(isodow from c.dia) < 6
  union all
  select true, c.ordinal_fds, c.dia from prazo_calendario c where not c.nacional;
  perform dbo.analisa_prazo_temp('prazo_calendario');
  perform dbo.analisa_prazo_temp('prazo_dia_contado');

  update prazo_nd p
     set ordinal_base = case when p.fds then b.ordinal_fds else b.ordinal_util end, ultimo = d.dia
    from prazo_calendario b, prazo_dia_contado d
   where b.dia = p.base and p.limite is null and not p.corridos and p.dias > 0
     and d.fds = p.fds and d.ordinal = case when p.fds then b.ordinal_fds else b.ordinal_util end + p.dias;

  create temp table if not exists prazo_nd_extra (cod_grupoempresa integer, numero_nd integer, quantos integer);
  create temp table if not exists prazo_nd_movida (cod_grupoempresa integer, numero_nd integer);
  perform dbo.esvazia_prazo_temp('prazo_nd_movida');
  insert into prazo_nd_movida
  select p.cod_grupoempresa, p.numero_nd from prazo_nd p
   where p.ordinal_base is not null and p.limite is null and not p.corridos and p.dias > 0;
  loop
    rodadas := rodadas + 1;
    perform dbo.esvazia_prazo_temp('prazo_nd_extra');
    -- The state's and the city's holidays joined to all rows at once (a day that is both counts
    -- once): looking them up note by note read the whole state table for each note.
    insert into prazo_nd_extra
    select l.cod_grupoempresa, l.numero_nd, count(distinct l.data)::integer
      from (select p.cod_grupoempresa, p.numero_nd, p.fds, p.extra, e.data::date as data
              from prazo_nd_movida m
              join prazo_nd p on p.cod_grupoempresa = m.cod_grupoempresa and p.numero_nd = m.numero_nd
              join dbo.feriado_estado e on e.sig_estado = p.uf_dest and e.data > p.base and e.data < p.ultimo + 1
            union all
            select p.cod_grupoempresa, p.numero_nd, p.fds, p.extra, f.data::date
              from prazo_nd_movida m
              join prazo_nd p on p.cod_grupoempresa = m.cod_grupoempresa and p.numero_nd = m.numero_nd
              join dbo.feriado_cidade f on f.cd_cidade = p.cid_dest and f.data > p.base and f.data < p.ultimo + 1) l
      join prazo_calendario c on c.dia = l.data
     where not c.nacional and (l.fds or extract(isodow from c.dia) < 6)
     group by l.cod_grupoempresa, l.numero_nd
    having count(distinct l.data) <> max(l.extra);
    perform dbo.esvazia_prazo_temp('prazo_nd_movida');
    update prazo_nd p
       set extra = e.quantos, ultimo = d.dia
      from prazo_nd_extra e, prazo_dia_contado d
     where p.cod_grupoempresa = e.cod_grupoempresa and p.numero_nd = e.numero_nd
       and d.fds = p.fds and d.ordinal = p.ordinal_base + p.dias + e.quantos;
    get diagnostics movidas = row_count;
    exit when movidas = 0 or rodadas >= 30;
    insert into prazo_nd_movida select e.cod_grupoempresa, e.numero_nd from prazo_nd_extra e;
  end loop;

  update prazo_nd p
     set limite = p.ultimo + coalesce(nullif(btrim(p.hr_limite), ''), '23:59')::time
   where p.ultimo is not null and p.limite is null;
end $$;

-- Works out the deadline of every row of prazo_nd (without JIT: compiling its statements costs more
-- than running them): the rule found (`passo`, `regra`, `log`),
-- its days (`dias`, the note's PRAZO_IDEAL) and the limit (`limite`, the note's
-- DT_LIMITE_ENTREGA). A note for which no step finds a rule keeps a null limit and says so.
create function dbo.calcula_prazo_nd() returns void
language plpgsql set jit = off as $$
begin
  perform dbo.carrega_prazo_nd();
  perform dbo.busca_prazo_nd(true);
end $$;

-- The search of calcula_prazo_nd over rows of prazo_nd already loaded by carrega_prazo_nd. With
-- `registra` false the closing lines of the log (the steps skipped, the deadline found) are not
-- written: the recalculation keeps no log, and writing them rewrote every row once more.
create function dbo.busca_prazo_nd(registra boolean) returns void
language plpgsql set jit = off as $$
declare
  cliente text;
  quem text;
begin
  update prazo_nd p
     set passo = 'Prazo agendado através da coleta', regra = 'coleta', limite = p.limite_coleta,
         dias = greatest(p.limite_coleta::date - p.inicio::date, 0),
         log = p.log || 'Prazo agendado através da coleta: ' || to_char(p.limite_coleta, 'DD/MM/YYYY HH24:MI') || chr(10)
   where p.limite_coleta is not null;

  foreach quem in array array['pagador', 'remetente'] loop
    cliente := case quem when 'pagador' then 'n.pagador' else 'n.remetente' end;
    perform dbo.aplica_passo_prazo(
      'Prazo entrega por cidade' || case quem when 'remetente' then ' - Pesquisa através do CNPJ do remetente' else '' end,
      'prazo_entrega_cliente_geral_por_cidade',
      format('select n.cod_grupoempresa, n.numero_nd, r.id_seq, r.id_servico as servico, r.id_modal as modal,
                     r.id_conteudo as conteudo, r.hr_coleta_realizada as hora, r.qt_dias_limite as dias,
                     r.hr_limite, r.tp_dia_util_finais_de_semana as fds
                from prazo_nd n
                join dbo.prazo_entrega_cliente_geral_por_cidade r
                  on r.cod_cnpj_cpf = %s and r.id_cidade_orig = n.cid_orig
                 and (r.id_cidade_dest = n.cid_dest or r.id_cidade_dest is null)
               where n.passo is null', cliente));
  end loop;
  perform dbo.aplica_excecoes_prazo('prazo_entrega_cliente_geral_por_cidade',
                                    'prazo_entrega_cliente_geral_por_cidade_cnpj_destino',
                                    'prazo_entrega_cliente_geral_por_cidade_cnpj_origem',
                                    'id_prazo_entrega_cliente_geral_por_cidade', 'cd_cnpj_cpf_orig');

  foreach quem in array array['pagador', 'remetente'] loop
    cliente := case quem when 'pagador' then 'n.pagador' else 'n.remetente' end;
    perform dbo.aplica_passo_prazo(
      'Prazo entrega Sigla aérea localização' || case quem when 'remetente' then '  - Pesquisa através do CNPJ do remetente' else '' end,
      'prazo_entrega_cliente_geral_siglaaerea_localizacao',
      format('select n.cod_grupoempresa, n.numero_nd, r.id_seq, r.id_servico, r.id_modal, r.id_conteudo,
                     r.hr_coleta_realizada, r.qt_dias_limite, r.hr_limite, r.tp_dia_util_finais_de_semana
                from prazo_nd n
                join dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao r on r.cod_cnpj_cpf = %s
               where n.passo is null
                 and (r.sig_competencia_orig is null
                      or r.sig_competencia_orig = case when r.utiliza_sig_aerea_nd then n.sig_orig else n.comp_orig end)
                 and (r.sig_competencia_dest is null
                      or r.sig_competencia_dest = case when r.utiliza_sig_aerea_nd then n.sig_dest else n.comp_dest end)
                 and (r.localizacao_orig is null or r.localizacao_orig = n.loc_orig)
                 and (r.localizacao_dest is null or r.localizacao_dest = n.loc_dest)', cliente));
  end loop;

  -- Exceptions of a client-general rule apply before the weekday rules: the rule of the route
  -- by the payer, then by the sender, whose exception names the note's recipient or sender.
  foreach quem in array array['pagador', 'remetente'] loop
    cliente := case quem when 'pagador' then 'n.pagador' else 'n.remetente' end;
    execute format($f$
      update prazo_nd p
         set passo = 'Prazo entrega cliente geral exceção', regra = 'prazo_entrega_cliente_geral ' || e.id_seq,
             dias = e.qt_dias_limite, hr_limite = coalesce(e.hr_limite, e.regra_hr_limite), fds_util = e.fds, corridos = false,
             log = p.log || 'Prazo entrega cliente geral exceção: regra ' || e.id_seq || ', ' || e.quem || ' ' || e.cnpj
                   || ', dia ' || p.dia_semana || chr(10)
        from (select distinct on (n.cod_grupoempresa, n.numero_nd) n.cod_grupoempresa, n.numero_nd, r.id_seq,
                     x.quem, x.cnpj, x.qt_dias_limite, x.hr_limite, r.hr_limite as regra_hr_limite,
                     r.tp_dia_util_finais_de_semana as fds
                from prazo_nd n
                join dbo.prazo_entrega_cliente_geral r
                  on r.cod_cnpj_cpf = %s and r.sig_competencia_orig = n.comp_orig
                 and (r.id_cidade_dest = n.cid_dest or r.id_cidade_dest is null)
                join (select d.id_prazo_entrega_cliente_geral as regra, 'destinatário' as quem, d.cd_cnpj_cpf_dest as cnpj,
                             d.dia_semana, d.qt_dias_limite, d.hr_limite, 1 as ordem
                        from dbo.prazo_entrega_cliente_geral_cnpj_destino d
                      union all
                      select o.id_prazo_entrega_cliente_geral, 'remetente', o.cd_cnpj_cpf_dest, o.dia_semana,
                             o.qt_dias_limite, o.hr_limite, 2
                        from dbo.prazo_entrega_cliente_geral_cnpj_origem o) x
                  on x.regra = r.id_seq and x.dia_semana = n.dia_semana
                 and x.cnpj = case x.ordem when 1 then n.destinatario else n.remetente end
               where n.passo is null
                 and dbo.passe_regra_prazo(r.id_servico, r.id_modal, r.id_conteudo, r.hr_coleta_realizada,
                                           n.id_servico, n.id_modal, n.id_conteudo, n.hr_coleta) is not null
               order by n.cod_grupoempresa, n.numero_nd, x.ordem, r.id_cidade_dest nulls last, r.id_seq) e
       where p.cod_grupoempresa = e.cod_grupoempresa and p.numero_nd = e.numero_nd and p.passo is null$f$, cliente);
  end loop;

  -- Weekday rules of the payer for the pick-up's weekday, on the rule's segment.
  update prazo_nd p
     set passo = 'Prazo entrega por dia da semana', regra = 'prazo_entrega_dia_semana ' || m.id_seq,
         dias = m.qt_dias_limite, hr_limite = m.hr_limite, fds_util = m.tp_dia_util_finais_de_semana,
         corridos = m.dias_corridos,
         log = p.log || 'Prazo entrega por dia da semana: regra ' || m.id_seq || chr(10)
    from (select distinct on (n.cod_grupoempresa, n.numero_nd) n.cod_grupoempresa, n.numero_nd, r.*
            from prazo_nd n
            join dbo.prazo_entrega_dia_semana r on r.cod_cnpj_cpf = n.pagador and r.dia_semana = n.dia_semana
           where n.passo is null
             and (r.id_servico is null or r.id_servico = n.id_servico)
             and (r.hr_coleta_realizada is null or n.hr_coleta <= r.hr_coleta_realizada)
             and case r.tp_trecho
                   when '1' then r.sig_origem = n.comp_orig and r.cod_cidade_destino = n.cid_dest
                   when '2' then r.sig_origem = n.comp_orig and r.sig_destino = n.comp_dest
                                 and coalesce(r.localizacao_origem = n.loc_orig, true)
                                 and coalesce(r.localizacao_destino = n.loc_dest, true)
                   when '3' then r.cod_cidade_origem = n.cid_orig and r.cod_cidade_destino = n.cid_dest
                   else true end
           order by n.cod_grupoempresa, n.numero_nd, (r.id_servico is null), (r.tp_trecho = ''),
                    r.hr_coleta_realizada nulls last, r.id_seq) m
   where p.cod_grupoempresa = m.cod_grupoempresa and p.numero_nd = m.numero_nd and p.passo is null;

  foreach quem in array array['pagador', 'remetente'] loop
    cliente := case quem when 'pagador' then 'n.pagador' else 'n.remetente' end;
    perform dbo.aplica_passo_prazo(
      'Prazo entrega cliente geral' || case quem when 'remetente' then ' - Pesquisa através do CNPJ do remetente' else '' end,
      'prazo_entrega_cliente_geral',
      format('select n.cod_grupoempresa, n.numero_nd, r.id_seq, r.id_servico, r.id_modal, r.id_conteudo,
                     r.hr_coleta_realizada, r.qt_dias_limite, r.hr_limite, r.tp_dia_util_finais_de_semana
                from prazo_nd n
                join dbo.prazo_entrega_cliente_geral r
                  on r.cod_cnpj_cpf = %s and r.sig_competencia_orig = n.comp_orig
                 and (r.id_cidade_dest = n.cid_dest or r.id_cidade_dest is null)
               where n.passo is null', cliente));
  end loop;

  update prazo_nd p
     set passo = 'Prazo entrega', regra = 'prazo_entrega ' || g.sig_origem || g.loc_origem || '-' || g.sig_destino || g.loc_destino,
         dias = g.prz_normal, hr_limite = null, fds_util = false, corridos = false,
         log = p.log || 'Prazo entrega: ' || g.sig_origem || '/' || g.loc_origem || ' x ' || g.sig_destino || '/'
               || g.loc_destino || chr(10)
    from dbo.prazo_entrega g
   where p.passo is null and g.sig_origem = p.comp_orig and g.loc_origem = p.loc_orig
     and g.sig_destino = p.comp_dest and g.loc_destino = p.loc_dest;

  update prazo_nd p
     set passo = 'Prazo entrega serviço', regra = 'prazo_entrega_servico ' || g.id_servico,
         dias = g.prz_normal, hr_limite = null, fds_util = false, corridos = false,
         log = p.log || 'Prazo entrega serviço: ' || g.id_servico || ' ' || g.sig_origem || '/' || g.loc_origem || ' x '
               || g.sig_destino || '/' || g.loc_destino || chr(10)
    from dbo.prazo_entrega_servico g
   where p.passo is null and g.id_servico = p.id_servico and g.sig_origem = p.comp_orig and g.loc_origem = p.loc_orig
     and g.sig_destino = p.comp_dest and g.loc_destino = p.loc_dest;

  perform dbo.limites_prazo_nd();
  if not registra then
    return;
  end if;

  -- Steps with no table of rules are logged as skipped where the search reached them.
  update prazo_nd p
     set log = p.log
               || case when p.passo is null or p.passo in ('Prazo entrega', 'Prazo entrega serviço')
                       then 'Prazo entrega cliente: sem tabela, não consultado' || chr(10) else '' end
               || case when p.passo is null or p.passo = 'Prazo entrega serviço'
                       then 'Prazo entrega serviço cidade: sem tabela, não consultado' || chr(10) else '' end
               || case when p.passo is null then 'Nenhuma regra de prazo encontrada.'
                             else 'Prazo: ' || p.dias || ' dia(s), limite ' || coalesce(to_char(p.limite, 'DD/MM/YYYY HH24:MI'), '-') end;
end $$;

-- Stores on the notes the deadline worked out (DT_LIMITE_ENTREGA and PRAZO_IDEAL); notes for
-- which no rule was found keep what they had. Answers how many notes have their deadline stored.
-- The notes changed are a small part of the table: each is reached by its key (a hash join read
-- the whole table once per batch).
create function dbo.grava_prazo_nd() returns integer
language plpgsql set jit = off set enable_hashjoin = off set enable_mergejoin = off as $$
declare
  gravadas integer;
begin
  update dbo.nota_despacho n
     set dt_limite_entrega = p.limite, prazo_ideal = p.dias
    from prazo_nd p
   where n.cod_grupoempresa = p.cod_grupoempresa and n.numero_nd = p.numero_nd and p.passo is not null
     and (n.dt_limite_entrega is distinct from p.limite or n.prazo_ideal is distinct from p.dias);
  -- A note whose deadline is what it was counts as stored: nothing of it needed writing.
  select count(*) into gravadas from prazo_nd p where p.passo is not null;
  return gravadas;
end $$;

-- STORED_TESTA_PRAZO_ENTREGA_ND: the deadline of one note with the log of how it was found;
-- with `teste` false the note keeps it, as the recalculation does. An unknown note is refused.
create function dbo.stored_testa_prazo_entrega_nd(cod_grupoempresa integer, numero_nd integer, teste boolean,
                                                  inout log_prazo varchar)
language plpgsql as $$
begin
  if not exists (select 1 from dbo.nota_despacho n
                  where n.cod_grupoempresa = stored_testa_prazo_entrega_nd.cod_grupoempresa
                    and n.numero_nd = stored_testa_prazo_entrega_nd.numero_nd) then
    raise exception 'Nota de despacho %-% não cadastrada.', cod_grupoempresa, numero_nd;
  end if;
  perform dbo.prepara_prazo_nd();
  insert into prazo_nd (cod_grupoempresa, numero_nd) values (cod_grupoempresa, numero_nd);
  perform dbo.calcula_prazo_nd();
  if not coalesce(teste, false) then
    perform dbo.grava_prazo_nd();
  end if;
  select p.log into log_prazo from prazo_nd p;
end $$;

-- The notes of the session's staging table auxplanprazo (GRUPO, ND, from the imported sheet) that
-- exist, each once, numbered for the batches of the recalculation (prazo_nd_lista); the results
-- of the batches gather in prazo_nd_feitos. Lines naming no note are left out. Answers how many
-- notes the list holds.
create function dbo.prepara_recalculo_prazo_nds() returns integer
language plpgsql set jit = off as $$
declare
  total integer;
begin
  create temp table if not exists prazo_nd_lista (ordem integer primary key, cod_grupoempresa integer,
                                                  numero_nd integer);
  truncate prazo_nd_lista;
  create temp table if not exists prazo_nd_feitos (cod_grupoempresa integer, numero_nd integer, passo text,
                                                   dias integer, limite timestamp);
  truncate prazo_nd_feitos;
  insert into prazo_nd_lista
  select row_number() over (order by a.grupo, a.nd)::integer, a.grupo, a.nd
    from (select distinct x.grupo, x.nd from pg_temp.auxplanprazo x) a
   where exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = a.grupo and n.numero_nd = a.nd);
  get diagnostics total = row_count;
  analyze prazo_nd_lista;
  return total;
end $$;

-- One batch of the recalculation: the notes numbered `de` to `ate` of prazo_nd_lista worked out
-- set-based and stored, their results added to prazo_nd_feitos. Answers how many were stored.
create function dbo.recalcula_prazo_nds_lote(de integer, ate integer) returns integer
language plpgsql set jit = off as $$
declare
  gravadas integer;
begin
  perform dbo.prepara_prazo_nd();
  insert into prazo_nd (cod_grupoempresa, numero_nd)
  select l.cod_grupoempresa, l.numero_nd from prazo_nd_lista l where l.ordem between de and ate;
  perform dbo.carrega_prazo_nd();
  perform dbo.busca_prazo_nd(false);
  gravadas := dbo.grava_prazo_nd();
  insert into prazo_nd_feitos select p.cod_grupoempresa, p.numero_nd, p.passo, p.dias, p.limite from prazo_nd p;
  return gravadas;
end $$;

-- STORED_RECALCULO_PRAZO_NDS: works out again the deadline of every note of the session's staging
-- table auxplanprazo and stores it, in batches of 100,000 notes; the result of each note stays in
-- prazo_nd_feitos for the result sheet. Answers how many notes were stored. (The program runs the
-- batches itself to show their progress.)
create function dbo.stored_recalculo_prazo_nds() returns integer
language plpgsql as $$
declare
  total integer := dbo.prepara_recalculo_prazo_nds();
  gravadas integer := 0;
  de integer := 1;
begin
  while de <= total loop
    gravadas := gravadas + dbo.recalcula_prazo_nds_lote(de, de + 99999);
    de := de + 100000;
  end loop;
  return gravadas;
end $$;

-- Keeps the notes of the last recalculation of this session under web session `sessao`, for
-- the result sheet the report service fills.
create function dbo.guarda_recalculo_prazo_nds(sessao varchar) returns integer
language plpgsql as $$
declare
  guardadas integer;
begin
  delete from tempdb.prazo_nd_recalculo r where r.id_sessao = sessao;
  insert into tempdb.prazo_nd_recalculo (id_sessao, cod_grupoempresa, numero_nd, passo, dias, dt_limite_entrega)
  select sessao, p.cod_grupoempresa, p.numero_nd, coalesce(p.passo, 'Nenhuma regra de prazo encontrada.'), p.dias,
         p.limite
    from pg_temp.prazo_nd_feitos p;
  get diagnostics guardadas = row_count;
  return guardadas;
end $$;

-- STORED_PLANILHA_RECALCULO_PRAZO_NDS: the notes of a recalculation kept under `sessao`: group,
-- number, the step that gave the deadline, its days and the limit stored.
create function dbo.stored_planilha_recalculo_prazo_nds(sessao varchar)
returns table (grupo integer, nd integer, passo text, dias integer, dt_limite_entrega timestamp)
language plpgsql stable as $$
begin
  return query
  select r.cod_grupoempresa, r.numero_nd, r.passo, r.dias, r.dt_limite_entrega
    from tempdb.prazo_nd_recalculo r
   where r.id_sessao = stored_planilha_recalculo_prazo_nds.sessao
   order by r.cod_grupoempresa, r.numero_nd;
end $$;

-- A tolerance "hh:mm" as an interval (none: zero).
create function dbo.tolerancia_prazo(texto varchar) returns interval
language plpgsql immutable as $$
begin
  if coalesce(btrim(texto), '') !~ '^[0-9]{1,3}:[0-5][0-9]$' then
    return interval '0';
  end if;
  return make_interval(hours => split_part(btrim(texto), ':', 1)::integer,
                       mins => split_part(btrim(texto), ':', 2)::integer);
end $$;

-- STORED_PLANILHA_AFERICAO_PRAZOS_ENTREGA: the delivered notes issued in the period (`dt_ini`
-- to `dt_fim`, each an open end when null) whose deadline came from rule table `tela` (0 all;
-- 1 client-general, 2 airport code and locality, 3 general, 4 per city, 5 service, 6 weekday),
-- optionally of one payer: each with its limit and delivery, and whether the delivery met the
-- limit plus the delivery tolerance of the service's modal. Notes without a stored limit are
-- left out. The rule table is the step the deadline test gives now.
create function dbo.stored_planilha_afericao_prazos_entrega(dt_ini date, dt_fim date, cnpj_pagador varchar, tela integer)
returns table (grupo integer, nd integer, pagador varchar, passo text, dt_limite_entrega timestamp,
               dt_entrega timestamp, tolerancia varchar, no_prazo varchar)
language plpgsql as $$
declare
  pagador_filtro varchar := nullif(btrim(coalesce(cnpj_pagador, '')), '');
  passos constant text[] := array['Prazo entrega cliente geral', 'Prazo entrega Sigla aérea localização',
                                  'Prazo entrega', 'Prazo entrega por cidade', 'Prazo entrega serviço',
                                  'Prazo entrega por dia da semana'];
begin
  perform dbo.prepara_prazo_nd();
  insert into prazo_nd (cod_grupoempresa, numero_nd)
  select n.cod_grupoempresa, n.numero_nd
    from dbo.nota_despacho n
   where n.dt_limite_entrega is not null and n.ext_data_entrega_realizada is not null
     and (dt_ini is null or n.data_emissao >= dt_ini)
     and (dt_fim is null or n.data_emissao < dt_fim + 1)
     and (pagador_filtro is null
          or pagador_filtro = case n.cif_fob when 'F' then n.dest_cod_cnpj_cpf when 'T' then n.ter_cod_cnpj_cpf
                                             else n.rem_cod_cnpj_cpf end);
  perform dbo.calcula_prazo_nd();
  return query
  select n.cod_grupoempresa, n.numero_nd, p.pagador, coalesce(p.passo, ''), n.dt_limite_entrega,
         n.ext_data_entrega_realizada, coalesce(t.tolerancia_entrega, '00:00')::varchar,
         case when n.ext_data_entrega_realizada <= n.dt_limite_entrega + dbo.tolerancia_prazo(t.tolerancia_entrega)
              then 'S' else 'N' end::varchar
    from prazo_nd p
    join dbo.nota_despacho n on n.cod_grupoempresa = p.cod_grupoempresa and n.numero_nd = p.numero_nd
    left join dbo.prazo_entrega_modal_tolerancia t on t.id_modal = p.id_modal
   where coalesce(tela, 0) = 0
      or regexp_replace(coalesce(p.passo, ''), '\s*- Pesquisa.*$', '') = passos[tela]
      or (tela = 1 and p.passo = 'Prazo entrega cliente geral exceção')
   order by n.cod_grupoempresa, n.numero_nd;
end $$;
