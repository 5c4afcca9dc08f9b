-- The result sheets of the deadline imports. After an import the screen keeps, under a web session,
-- the rule each sheet line became (guarda_importacao_prazo, on the import's connection, where its
-- session tables of resolved lines are); the report service lists them through the
-- STORED_PLANILHA_IMPORTACAO_* functions of its catalogue. Names longer than the database's 63
-- characters are shortened so that each stays distinct (the catalogue names them).

-- Keeps the rules of the last import `importacao` of this session under web session `sessao`: for
-- every resolved line, the rule now kept for its key (the key the import matched on) as a row of
-- the rule table. A line whose rule is gone (deleted since) is kept with no rule. Rows of any
-- session older than a day go. Answers how many lines were kept.
create function dbo.guarda_importacao_prazo(sessao varchar, importacao varchar) returns integer
language plpgsql as $$
declare
  linhas text;      -- the session table of the import's resolved lines
  regras text;      -- the rule table
  id_regra text;    -- the rule's id among its columns
  chave text;       -- the key a line and its rule share
  guardadas integer;
begin
  if coalesce(btrim(sessao), '') = '' then
    raise exception 'Sessão web não informada.';
  end if;
  case importacao
  when 'cliente_geral' then
    linhas := 'prazo_importacao'; regras := 'prazo_entrega_cliente_geral'; id_regra := 'id_seq';
    chave := 'r.cod_cnpj_cpf = i.cod_cnpj_cpf and r.sig_competencia_orig = i.sig_competencia_orig
              and r.id_cidade_dest is not distinct from i.id_cidade_dest and r.id_modal = i.id_modal
              and r.id_conteudo = i.id_conteudo and r.id_servico is not distinct from i.id_servico
              and r.hr_coleta_realizada is not distinct from i.hr_coleta_realizada';
  when 'siglaaerea_localizacao' then
    linhas := 'prazo_siglaaerea_localizacao_importacao'; regras := 'prazo_entrega_cliente_geral_siglaaerea_localizacao';
    id_regra := 'id_seq';
    chave := 'r.cod_cnpj_cpf = i.cod_cnpj_cpf and r.sig_competencia_orig is not distinct from i.sig_orig
              and r.localizacao_orig is not distinct from i.loc_orig and r.sig_competencia_dest is not distinct from i.sig_dest
              and r.localizacao_dest is not distinct from i.loc_dest and r.id_modal is not distinct from i.id_modal
              and r.id_conteudo is not distinct from i.id_conteudo and r.id_servico is not distinct from i.id_servico
              and r.hr_coleta_realizada is not distinct from i.hr_coleta_realizada';
  when 'por_cidade' then
    linhas := 'prazo_por_cidade_importacao'; regras := 'prazo_entrega_cliente_geral_por_cidade'; id_regra := 'id_seq';
    chave := 'r.cod_cnpj_cpf = i.cod_cnpj_cpf and r.id_cidade_orig = i.id_cidade_orig
              and r.id_cidade_dest is not distinct from i.id_cidade_dest and r.id_modal = i.id_modal
              and r.id_conteudo = i.id_conteudo and r.id_servico is not distinct from i.id_servico
              and r.hr_coleta_realizada is not distinct from i.hr_coleta_realizada';
  when 'por_cidade_excecao_destino', 'por_cidade_excecao_origem' then
    linhas := 'prazo_por_cidade_excecao_importacao';
    regras := 'prazo_entrega_cliente_geral_por_cidade_cnpj_' || case when importacao like '%destino' then 'destino' else 'origem' end;
    id_regra := 'id_prazo_entrega_cliente_geral_por_cidade';
    chave := format('r.id_prazo_entrega_cliente_geral_por_cidade = i.id_regra and r.%I = i.cnpj and r.dia_semana = i.dia_semana',
                    case when importacao like '%destino' then 'cd_cnpj_cpf_dest' else 'cd_cnpj_cpf_orig' end);
  when 'dia_semana' then
    linhas := 'prazo_dia_semana_importacao'; regras := 'prazo_entrega_dia_semana'; id_regra := 'id_seq';
    chave := 'r.cod_cnpj_cpf = i.cod_cnpj_cpf and r.id_servico is not distinct from i.id_servico
              and r.dia_semana = i.dia_semana and r.hr_coleta_realizada is not distinct from i.hr_coleta_realizada
              and r.tp_trecho = i.tp_trecho and r.sig_origem is not distinct from i.sig_origem
              and r.sig_destino is not distinct from i.sig_destino
              and r.localizacao_origem is not distinct from i.localizacao_origem
              and r.localizacao_destino is not distinct from i.localizacao_destino
              and r.cod_cidade_origem is not distinct from i.cod_cidade_origem
              and r.cod_cidade_destino is not distinct from i.cod_cidade_destino';
  else
    raise exception 'Importação de prazos desconhecida: %.', importacao;
  end case;
  delete from tempdb.prazo_importacao_resultado r
   where (r.id_sessao = sessao and r.importacao = guarda_importacao_prazo.importacao)
      or r.dh_inclusao < localtimestamp - interval '1 day';
  -- Only names fixed above reach the statement; the session and the import are bound.
  execute format('insert into tempdb.prazo_importacao_resultado (id_sessao, importacao, linha, id_regra, regra)
                  select $1, $2, i.linha, r.%I, to_jsonb(r) from pg_temp.%I i left join dbo.%I r on %s',
                 id_regra, linhas, regras, chave)
    using sessao, importacao;
  get diagnostics guardadas = row_count;
  return guardadas;
end $$;

-- The kept lines of one import of a session, in sheet order.
create function dbo.linhas_importacao_prazo(sessao varchar, importacao varchar)
returns setof tempdb.prazo_importacao_resultado
language sql stable as $$
  select r.* from tempdb.prazo_importacao_resultado r
   where r.id_sessao = sessao and r.importacao = linhas_importacao_prazo.importacao
   order by r.linha
$$;

-- The descriptions the sheets show beside the codes.
create function dbo.ds_cidade_prazo(codigo integer) returns text
language sql stable as $$
  select c.descricao || '/' || c.sig_estado from dbo.cidade c where c.codigo = ds_cidade_prazo.codigo
$$;
create function dbo.ds_modal_prazo(id integer) returns text
language sql stable as $$ select m.ds_modal::text from dbo.operacao_modal m where m.id_modal = id $$;
create function dbo.ds_conteudo_prazo(id integer) returns text
language sql stable as $$ select c.ds_conteudo::text from dbo.conteudo c where c.id_conteudo = id $$;

-- STORED_PLANILHA_IMPORTACAO_PRAZO_ENTREGA_CLIENTE_GERAL: the client-general rules of the last
-- import kept under `sessao`: sheet line, rule id, client, origin airport code, destination city,
-- pick-up time, modal, content, days, hour, service.
create function dbo.stored_planilha_importacao_prazo_entrega_cliente_geral(sessao varchar)
returns table (linha integer, id_regra integer, cnpj_cpf text, sigla_origem text, cidade_destino text,
               hora_coleta text, modal text, conteudo text, dias integer, hora_limite text, id_servico integer)
language sql stable as $$
  select l.linha, l.id_regra, l.regra->>'cod_cnpj_cpf', l.regra->>'sig_competencia_orig',
         dbo.ds_cidade_prazo((l.regra->>'id_cidade_dest')::integer), l.regra->>'hr_coleta_realizada',
         dbo.ds_modal_prazo((l.regra->>'id_modal')::integer), dbo.ds_conteudo_prazo((l.regra->>'id_conteudo')::integer),
         (l.regra->>'qt_dias_limite')::integer, l.regra->>'hr_limite', (l.regra->>'id_servico')::integer
    from dbo.linhas_importacao_prazo(sessao, 'cliente_geral') l
$$;

-- STORED_PLANILHA_IMPORTACAO_PRAZO_ENTREGA_CLIENTE_GERAL_SIGLAAEREA_LOCALIZACAO: the airport-code
-- and locality rules of the last import kept under `sessao`.
create function dbo.stored_planilha_importacao_prazo_siglaaerea_localizacao(sessao varchar)
returns table (linha integer, id_regra integer, cnpj_cpf text, sigla_origem text, localizacao_origem text,
               sigla_destino text, localizacao_destino text, hora_coleta text, modal text, conteudo text,
               dias integer, hora_limite text, id_servico integer, utiliza_sig_aerea_nd text)
language sql stable as $$
  select l.linha, l.id_regra, l.regra->>'cod_cnpj_cpf', l.regra->>'sig_competencia_orig', l.regra->>'localizacao_orig',
         l.regra->>'sig_competencia_dest', l.regra->>'localizacao_dest', l.regra->>'hr_coleta_realizada',
         dbo.ds_modal_prazo((l.regra->>'id_modal')::integer), dbo.ds_conteudo_prazo((l.regra->>'id_conteudo')::integer),
         (l.regra->>'qt_dias_limite')::integer, l.regra->>'hr_limite', (l.regra->>'id_servico')::integer,
         case when l.regra is null then null when (l.regra->>'utiliza_sig_aerea_nd')::boolean then 'S' else 'N' end
    from dbo.linhas_importacao_prazo(sessao, 'siglaaerea_localizacao') l
$$;

-- STORED_PLANILHA_IMPORTACAO_PRAZO_ENTREGA_CLIENTE_GERAL_POR_CIDADE: the per-city rules of the
-- last import kept under `sessao`.
create function dbo.stored_planilha_importacao_prazo_por_cidade(sessao varchar)
returns table (linha integer, id_regra integer, cnpj_cpf text, cidade_origem text, cidade_destino text,
               hora_coleta text, modal text, conteudo text, dias integer, hora_limite text, id_servico integer)
language sql stable as $$
  select l.linha, l.id_regra, l.regra->>'cod_cnpj_cpf', dbo.ds_cidade_prazo((l.regra->>'id_cidade_orig')::integer),
         dbo.ds_cidade_prazo((l.regra->>'id_cidade_dest')::integer), l.regra->>'hr_coleta_realizada',
         dbo.ds_modal_prazo((l.regra->>'id_modal')::integer), dbo.ds_conteudo_prazo((l.regra->>'id_conteudo')::integer),
         (l.regra->>'qt_dias_limite')::integer, l.regra->>'hr_limite', (l.regra->>'id_servico')::integer
    from dbo.linhas_importacao_prazo(sessao, 'por_cidade') l
$$;

-- STORED_PLANILHA_IMPORTACAO_PRAZO_ENTREGA_CLIENTE_GERAL_POR_CIDADE_EXCECAO_DESTINO and _ORIGEM:
-- the weekday exceptions of the last import kept under `sessao`: sheet line, the rule, tax id,
-- weekday, days, hour.
create function dbo.stored_planilha_importacao_prazo_por_cidade_excecao_destino(sessao varchar)
returns table (linha integer, id_regra integer, cnpj_cpf text, dia_semana integer, dias integer, hora_limite text)
language sql stable as $$
  select l.linha, l.id_regra, l.regra->>'cd_cnpj_cpf_dest', (l.regra->>'dia_semana')::integer,
         (l.regra->>'qt_dias_limite')::integer, l.regra->>'hr_limite'
    from dbo.linhas_importacao_prazo(sessao, 'por_cidade_excecao_destino') l
$$;
create function dbo.stored_planilha_importacao_prazo_por_cidade_excecao_origem(sessao varchar)
returns table (linha integer, id_regra integer, cnpj_cpf text, dia_semana integer, dias integer, hora_limite text)
language sql stable as $$
  select l.linha, l.id_regra, l.regra->>'cd_cnpj_cpf_orig', (l.regra->>'dia_semana')::integer,
         (l.regra->>'qt_dias_limite')::integer, l.regra->>'hr_limite'
    from dbo.linhas_importacao_prazo(sessao, 'por_cidade_excecao_origem') l
$$;

-- STORED_PLANILHA_IMPORTACAO_PRAZO_ENTREGA_DIA_SEMANA: the weekday rules of the last import kept
-- under `sessao`: sheet line, rule id, client, service, weekday, pick-up time, days, hour, the
-- calendar-days mark and the segment (its type and what it names).
create function dbo.stored_planilha_importacao_prazo_entrega_dia_semana(sessao varchar)
returns table (linha integer, id_regra integer, cnpj_cpf text, id_servico integer, dia_semana integer,
               hora_coleta text, dias integer, hora_limite text, dias_corridos text, tipo_trecho text,
               origem text, destino text)
language sql stable as $$
  select l.linha, l.id_regra, l.regra->>'cod_cnpj_cpf', (l.regra->>'id_servico')::integer,
         (l.regra->>'dia_semana')::integer, l.regra->>'hr_coleta_realizada', (l.regra->>'qt_dias_limite')::integer,
         l.regra->>'hr_limite',
         case when l.regra is null then null when (l.regra->>'dias_corridos')::boolean then 'S' else 'N' end,
         l.regra->>'tp_trecho',
         coalesce(l.regra->>'sig_origem' || coalesce('/' || (l.regra->>'localizacao_origem'), ''),
                  dbo.ds_cidade_prazo((l.regra->>'cod_cidade_origem')::integer)),
         coalesce(dbo.ds_cidade_prazo((l.regra->>'cod_cidade_destino')::integer),
                  l.regra->>'sig_destino' || coalesce('/' || (l.regra->>'localizacao_destino'), ''))
    from dbo.linhas_importacao_prazo(sessao, 'dia_semana') l
$$;
