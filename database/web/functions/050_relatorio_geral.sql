-- The general reports: the request store of one's own web session, the upload of a report's
-- text file, the description kept by an administrator and the commands the report service may
-- run by their text.

-- Whether the web session was opened for the user bound to this backend (the owner and
-- administrators pass).
create function dbo.sessao_web_propria(sessao varchar)
returns boolean
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select dbo.sessao_privilegiada()
      or exists (select 1 from dbo.internet_session s, dbo.identidade_sessao() i
                  where s.session_id = dbo.hash_sessao_web(sessao) and upper(s.username) = upper(i.usuario))
$$;

-- A request line is stored only under a web session of the user bound to this backend.
create function dbo.form_html_geral_sessao_propria()
returns trigger
language plpgsql as $$
begin
  if not dbo.sessao_web_propria(new.id_sessao) then
    raise exception 'Sessão web de outro usuário.' using errcode = '42501';
  end if;
  return new;
end;
$$;
create trigger form_html_geral_sessao_propria before insert or update on dbo.form_html_geral
  for each row execute function dbo.form_html_geral_sessao_propria();

-- Replaces the stored request lines of a web session with the pairs given (a JSON array of
-- [name, value]); refused for a session of another user.
create function dbo.stored_grava_form_html_geral(sessao varchar, pares json)
returns integer
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
  gravadas integer;
begin
  perform dbo.exige_usuario();
  if not dbo.sessao_web_propria(sessao) then
    raise exception 'Sessão web de outro usuário.' using errcode = '42501';
  end if;
  delete from dbo.form_html_geral f where f.id_sessao = sessao;
  insert into dbo.form_html_geral (id_sessao, chave, valor)
  select sessao, left(p->>0, 255), p->>1 from json_array_elements(pares) p;
  get diagnostics gravadas = row_count;
  return gravadas;
end;
$$;

-- Starts an upload: removes what earlier uploads left for more than a day and anything already
-- stored under this name.
create function dbo.stored_inicia_relgeral_upload(tabela varchar)
returns void
language plpgsql volatile as $$
begin
  delete from tempdb.relgeral_upload u where u.dt_inclusao < localtimestamp - interval '1 day';
  delete from tempdb.relgeral_upload u where u.tabela = stored_inicia_relgeral_upload.tabela;
end;
$$;

-- Appends lines of an upload (a JSON array of texts), numbered from `primeira`; answers how
-- many were stored.
create function dbo.stored_grava_relgeral_upload(tabela varchar, primeira integer, linhas json)
returns integer
language plpgsql volatile as $$
declare
  gravadas integer;
begin
  insert into tempdb.relgeral_upload (tabela, seq, col001)
  select stored_grava_relgeral_upload.tabela, primeira + l.ordem - 1, l.linha
    from json_array_elements_text(linhas) with ordinality as l(linha, ordem);
  get diagnostics gravadas = row_count;
  return gravadas;
end;
$$;

-- Stores the description (HTML) of a general report: only an administrator of the menus and
-- rights may change what every clerk's screen renders.
create function dbo.stored_grava_descricao_relatorio(id_relatorio integer, html bytea)
returns void
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Menu', array['Alterar']);
  update dbo.config_relatorio c set cm_relatorio = html where c.id_relatorio = stored_grava_descricao_relatorio.id_relatorio;
  if not found then
    raise exception 'Relatório % não cadastrado.', stored_grava_descricao_relatorio.id_relatorio;
  end if;
end;
$$;

-- The command text and the kind of result of a catalogued report, for the report service.
create function dbo.getcomandorelatorio(idrelatorio integer, out sql_comando varchar, out tp_grafico boolean)
returns setof record
language sql stable as $$
  select c.sql_comando, c.tp_grafico from dbo.config_relatorio c where c.id_relatorio = idrelatorio
$$;

-- The catalogued report a request names only by its command text (compared without regard to
-- case and surrounding blanks); null when the text is not in the catalog.
create function dbo.getidrelatoriocomando(comando varchar)
returns integer
language sql stable as $$
  select c.id_relatorio from dbo.config_relatorio c
   where c.sql_comando is not null and upper(btrim(c.sql_comando)) = upper(btrim(getidrelatoriocomando.comando))
$$;

-- Report of NDs issued per day in a period (both dates included, in either order): the day,
-- how many NDs, their taxed weight and their freight; cancelled NDs are left out.
create function dbo.stored_relgeral_emissao_periodo(dt_ini date, dt_fim date)
returns table (dia date, quantidade_nd bigint, peso numeric(19,4), frete numeric(19,4))
language plpgsql stable as $$
declare
  inicio constant date := least(stored_relgeral_emissao_periodo.dt_ini, stored_relgeral_emissao_periodo.dt_fim);
  fim constant date := greatest(stored_relgeral_emissao_periodo.dt_ini, stored_relgeral_emissao_periodo.dt_fim);
begin
  return query
  select n.data_emissao::date, count(*), coalesce(sum(n.quant_tot_pesotaxado), 0)::numeric(19,4),
         coalesce(sum(n.valor_tot_frete_nd), 0)::numeric(19,4)
    from dbo.nota_despacho n
   where n.data_emissao >= inicio and n.data_emissao < fim + 1 and coalesce(n.status, '') <> 'C'
   group by 1
   order by 1;
end;
$$;

-- Check of an uploaded list of ND numbers of a company group: each line in its order, the
-- number read from it and the ND's status ("INEXISTENTE" when the group has no such ND, "INVÁLIDO"
-- when the line is no number).
create function dbo.stored_relgeral_confere_nds(grupo integer, arquivo varchar)
returns table (linha integer, numero_nd integer, situacao varchar)
language plpgsql stable as $$
begin
  return query
  select u.seq, case when btrim(u.col001) ~ '^[0-9]{1,9}$' then btrim(u.col001)::integer end,
         (case when btrim(u.col001) !~ '^[0-9]{1,9}$' then 'INVÁLIDO'
               else coalesce((select coalesce(n.status, '')::varchar from dbo.nota_despacho n
                               where n.cod_grupoempresa = grupo and n.numero_nd = btrim(u.col001)::integer),
                             'INEXISTENTE') end)::varchar
    from tempdb.relgeral_upload u
   where u.tabela = arquivo
   order by u.seq;
end;
$$;
