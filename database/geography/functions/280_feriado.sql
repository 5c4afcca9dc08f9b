-- Holidays: the change logs written by the tables' triggers, the logs read over a period and the
-- imports of the three holiday sheets.

-- A date typed in a sheet or a period box: "dd/mm/yyyy" or "yyyy-mm-dd" (a time after it is
-- ignored). Null for a blank text; anything else is refused with `rotulo` in the message.
create function dbo.data_feriado(texto text, rotulo text)
returns date
language plpgsql immutable as $$
declare
  limpo text := btrim(coalesce(texto, ''));
begin
  if limpo = '' then
    return null;
  end if;
  if limpo ~ '^\d{1,2}/\d{1,2}/\d{4}' then
    return to_date(substring(limpo from '^\d{1,2}/\d{1,2}/\d{4}'), 'DD/MM/YYYY');
  elsif limpo ~ '^\d{4}-\d{1,2}-\d{1,2}' then
    return substring(limpo from '^\d{4}-\d{1,2}-\d{1,2}')::date;
  end if;
  raise exception '% "%" inválida: informe dd/mm/aaaa.', rotulo, texto;
exception
  when datetime_field_overflow or invalid_datetime_format then
    raise exception '% "%" inválida: informe dd/mm/aaaa.', rotulo, texto;
end $$;

-- Log triggers: every row written, with the session's user.
create function dbo.registra_log_feriado() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  if tg_op = 'DELETE' then
    insert into dbo.feriado_log (acao, usuario, data, descricao)
    values ('E', left(dbo.getusuariosessao(), 15), old.data, old.descricao);
  else
    insert into dbo.feriado_log (acao, usuario, data, descricao)
    values (case tg_op when 'INSERT' then 'I' else 'A' end, left(dbo.getusuariosessao(), 15), new.data, new.descricao);
  end if;
  return null;
end $$;

create function dbo.registra_log_feriado_estado() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  if tg_op = 'DELETE' then
    insert into dbo.feriado_estado_log (acao, usuario, data, sig_estado, descricao)
    values ('E', left(dbo.getusuariosessao(), 15), old.data, old.sig_estado, old.descricao);
  else
    insert into dbo.feriado_estado_log (acao, usuario, data, sig_estado, descricao)
    values (case tg_op when 'INSERT' then 'I' else 'A' end, left(dbo.getusuariosessao(), 15), new.data,
            new.sig_estado, new.descricao);
  end if;
  return null;
end $$;

create function dbo.registra_log_feriado_cidade() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  if tg_op = 'DELETE' then
    insert into dbo.feriado_cidade_log (acao, usuario, data, cd_cidade, descricao)
    values ('E', left(dbo.getusuariosessao(), 15), old.data, old.cd_cidade, old.descricao);
  else
    insert into dbo.feriado_cidade_log (acao, usuario, data, cd_cidade, descricao)
    values (case tg_op when 'INSERT' then 'I' else 'A' end, left(dbo.getusuariosessao(), 15), new.data,
            new.cd_cidade, new.descricao);
  end if;
  return null;
end $$;

create trigger feriado_log after insert or update or delete on dbo.feriado
  for each row execute function dbo.registra_log_feriado();
create trigger feriado_estado_log after insert or update or delete on dbo.feriado_estado
  for each row execute function dbo.registra_log_feriado_estado();
create trigger feriado_cidade_log after insert or update or delete on dbo.feriado_cidade
  for each row execute function dbo.registra_log_feriado_cidade();

-- The period of a log: both ends as typed ("dd/mm/aaaa"); the end day is included whole.
create function dbo.periodo_log_feriado(dt_ini varchar, dt_fim varchar, out inicio timestamp, out fim timestamp)
language plpgsql immutable as $$
begin
  inicio := coalesce(dbo.data_feriado(dt_ini, 'Data inicial'), '-infinity'::date);
  fim := coalesce(dbo.data_feriado(dt_fim, 'Data final') + 1, 'infinity'::date);
end $$;

-- GETFERIADO_LOG, GETFERIADO_ESTADO_LOG, GETFERIADO_CIDADE_LOG: the changes made to the national,
-- state and city holidays between two dates ("dd/mm/aaaa", both days included; a blank end is
-- open), oldest first.
create function dbo.getferiado_log(dt_ini varchar(10), dt_fim varchar(10))
returns table ("Seq" bigint, "Ação" varchar, "Dt. Ação" timestamp, "Usuário" varchar, "Desc. Feriado" varchar,
               "Dt. do Feriado" timestamp)
language sql stable as $$
  select l.seq, l.acao, l.dt_acao, l.usuario, l.descricao, l.data
    from dbo.feriado_log l, dbo.periodo_log_feriado(dt_ini, dt_fim) p
   where l.dt_acao >= p.inicio and l.dt_acao < p.fim
   order by l.seq
$$;

create function dbo.getferiado_estado_log(dt_ini varchar(10), dt_fim varchar(10))
returns table ("Seq" bigint, "Ação" varchar, "Dt. Ação" timestamp, "Usuário" varchar, "Desc. Feriado" varchar,
               "Dt. do Feriado" timestamp, "Sig. Estado" varchar)
language sql stable as $$
  select l.seq, l.acao, l.dt_acao, l.usuario, l.descricao, l.data, l.sig_estado
    from dbo.feriado_estado_log l, dbo.periodo_log_feriado(dt_ini, dt_fim) p
   where l.dt_acao >= p.inicio and l.dt_acao < p.fim
   order by l.seq
$$;

create function dbo.getferiado_cidade_log(dt_ini varchar(10), dt_fim varchar(10))
returns table ("Seq" bigint, "Ação" varchar, "Dt. Ação" timestamp, "Usuário" varchar, "Desc. Feriado" varchar,
               "Dt. do Feriado" timestamp, "Cód. Cidade" integer)
language sql stable as $$
  select l.seq, l.acao, l.dt_acao, l.usuario, l.descricao, l.data, l.cd_cidade
    from dbo.feriado_cidade_log l, dbo.periodo_log_feriado(dt_ini, dt_fim) p
   where l.dt_acao >= p.inicio and l.dt_acao < p.fim
   order by l.seq
$$;

-- The staged rows of a holiday sheet (the session's own table `aux<nome>`), numbered by sheet row
-- (the first data row is row 2). Refuses an import that was not staged or has no rows.
create function dbo.planilha_feriado_staged(nome text) returns regclass
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.aux' || nome);
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  return planilha;
end $$;

-- The session table where an import of holidays checks the sheet's rows.
create function dbo.prepara_importacao_feriado() returns void
language plpgsql as $$
begin
  create temp table if not exists feriado_importacao (linha integer, data date, sig_estado varchar(2),
                                                      cd_cidade integer, descricao text);
  truncate feriado_importacao;
end $$;

-- STORED_IMPORTA_FERIADO_NACIONAL: the national holidays of the staged sheet. Every row needs a
-- valid date and a description; one bad row refuses the whole sheet, naming it. A date already
-- kept takes the sheet's description (a weekend row becomes a holiday). Answers the rows written.
create function dbo.stored_importa_feriado_nacional()
returns integer
language plpgsql as $$
declare
  erro text;
  gravadas integer;
begin
  perform dbo.prepara_importacao_feriado();
  execute format($q$
    insert into feriado_importacao (linha, data, descricao)
    select a.linha, dbo.data_feriado(a.data, format('Linha %%s da planilha: data', a.linha)),
           upper(btrim(coalesce(a.descricao, '')))
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$,
    dbo.planilha_feriado_staged('feriadonacional'));
  select format('Linha %s da planilha: %s', i.linha, m.motivo) into erro
    from feriado_importacao i
   cross join lateral (select case when i.data is null then 'informe a data do feriado.'
                                   when i.descricao = '' then 'informe a descrição do feriado.'
                                   when length(i.descricao) > 50 then 'descrição com mais de 50 caracteres.' end) m (motivo)
   where m.motivo is not null order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  if not exists (select 1 from feriado_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  insert into dbo.feriado (data, descricao)
  select distinct on (i.data) i.data, i.descricao from feriado_importacao i order by i.data, i.linha desc
  on conflict (data) do update set descricao = excluded.descricao, fim_de_semana = false
   where (dbo.feriado.descricao, dbo.feriado.fim_de_semana) is distinct from (excluded.descricao, false);
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;

-- STORED_IMPORTA_FERIADO_ESTADUAL: the state holidays of the staged sheet (date, state sigla,
-- description); an unknown state or a bad date refuses the whole sheet with its row.
create function dbo.stored_importa_feriado_estadual()
returns integer
language plpgsql as $$
declare
  erro text;
  gravadas integer;
begin
  perform dbo.prepara_importacao_feriado();
  execute format($q$
    insert into feriado_importacao (linha, data, sig_estado, descricao)
    select a.linha, dbo.data_feriado(a.data, format('Linha %%s da planilha: data', a.linha)),
           upper(btrim(coalesce(a.estado, ''))), upper(btrim(coalesce(a.descricao, '')))
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$,
    dbo.planilha_feriado_staged('feriadoestadual'));
  select format('Linha %s da planilha: %s', i.linha, m.motivo) into erro
    from feriado_importacao i
   cross join lateral (select case when i.data is null then 'informe a data do feriado.'
                                   when not exists (select 1 from dbo.estado e where e.sigla = i.sig_estado)
                                     then format('estado "%s" não cadastrado.', i.sig_estado)
                                   when i.descricao = '' then 'informe a descrição do feriado.' end) m (motivo)
   where m.motivo is not null order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  if not exists (select 1 from feriado_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  insert into dbo.feriado_estado (data, sig_estado, descricao)
  select distinct on (i.data, i.sig_estado) i.data, i.sig_estado, i.descricao
    from feriado_importacao i order by i.data, i.sig_estado, i.linha desc
  on conflict (data, sig_estado) do update set descricao = excluded.descricao
   where dbo.feriado_estado.descricao is distinct from excluded.descricao;
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;

-- STORED_IMPORTA_FERIADO_MUNICIPAL: the city holidays of the staged sheet (date, whole city code,
-- description); an unknown city or a bad date refuses the whole sheet with its row.
create function dbo.stored_importa_feriado_municipal()
returns integer
language plpgsql as $$
declare
  erro text;
  gravadas integer;
begin
  perform dbo.prepara_importacao_feriado();
  execute format($q$
    insert into feriado_importacao (linha, data, cd_cidade, descricao)
    select a.linha, dbo.data_feriado(a.data, format('Linha %%s da planilha: data', a.linha)),
           a.cod_cidade, upper(btrim(coalesce(a.descricao, '')))
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$,
    dbo.planilha_feriado_staged('feriadomunicipal'));
  select format('Linha %s da planilha: %s', i.linha, m.motivo) into erro
    from feriado_importacao i
   cross join lateral (select case when i.data is null then 'informe a data do feriado.'
                                   when not exists (select 1 from dbo.cidade c where c.codigo = i.cd_cidade)
                                     then format('cidade %s não cadastrada.', coalesce(i.cd_cidade::text, '(vazia)'))
                                   when i.descricao = '' then 'informe a descrição do feriado.' end) m (motivo)
   where m.motivo is not null order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  if not exists (select 1 from feriado_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  insert into dbo.feriado_cidade (data, cd_cidade, descricao)
  select distinct on (i.data, i.cd_cidade) i.data, i.cd_cidade, i.descricao
    from feriado_importacao i order by i.data, i.cd_cidade, i.linha desc
  on conflict (data, cd_cidade) do update set descricao = excluded.descricao
   where dbo.feriado_cidade.descricao is distinct from excluded.descricao;
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;
