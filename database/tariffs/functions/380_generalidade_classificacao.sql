-- Record procedures of the lists a surcharge validity keeps (tables in
-- 380_generalidade_classificacao.sql). They answer the validity's group and set number; a
-- change of any list is logged as a change of its validity (kind "GEN") with the reason the
-- session holds.

-- One row of a validity's list ("I", "A", "E"; `dados` holds the row's columns, `chave` the
-- columns that find it): the validity must exist (its row is locked, so the rows of one
-- validity are checked one save at a time), the group and a vehicle class are kept in
-- capitals, and the vehicle lists are stamped with who included and who last changed a row.
-- Answers the row as written.
create function tarifario.grava_lista_vigencia(tabela regclass, tipo varchar, dados jsonb, chave text[],
                                               mensagem text)
returns jsonb
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(dados ->> 'sig_grupocliente'));
  numero integer := (dados ->> 'seq_generalidade')::integer;
  data_vigencia date := (dados ->> 'vigencia')::date;
  usuario varchar(15) := left(dbo.getusuariosessao(), 15);
  auditada boolean;
begin
  if tipo is null or tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform 1 from dbo.generalidadeitem i
   where i.sig_grupocliente = grupo and i.seq_generalidade = numero and i.vigencia = data_vigencia
     for update;
  if not found then
    raise exception 'Vigência de Generalidade não cadastrada.';
  end if;
  dados := dados || jsonb_build_object('sig_grupocliente', grupo);
  if dados ? 'sig_veiculo_classificacao' then
    dados := dados || jsonb_build_object('sig_veiculo_classificacao',
                                         nullif(upper(btrim(dados ->> 'sig_veiculo_classificacao')), ''));
    if tipo <> 'E' and dados ->> 'sig_veiculo_classificacao' is null then
      raise exception 'Informe a Classificação do Veículo.';
    end if;
    if tipo <> 'E' and not exists (select 1 from dbo.veiculo_classificacao v
                                    where v.sig_veiculo_classificacao = dados ->> 'sig_veiculo_classificacao') then
      raise exception 'Classificação de Veículo % não cadastrada.', dados ->> 'sig_veiculo_classificacao';
    end if;
  end if;
  auditada := exists (select 1 from pg_attribute a
                       where a.attrelid = tabela and a.attname = 'dt_inclusao' and not a.attisdropped);
  if auditada and tipo = 'I' then
    dados := dados || jsonb_build_object('dt_inclusao', localtimestamp, 'ds_usuainclusao', usuario);
  elsif auditada and tipo = 'A' then
    dados := dados || jsonb_build_object('dt_alteracao', localtimestamp, 'ds_usuaalteracao', usuario);
  end if;
  perform tarifario.grava_linha_tarifa(tabela, tipo, dados, chave, mensagem);
  perform tarifario.registra_alteracao_tarifario('GEN', 'A', grupo, numero, 'GEN', 'GEN', data_vigencia);
  return dados;
end;
$$;

-- Refuses a range of a vehicle class that meets another range of the same class and validity
-- (both ends count: a range 1 to 5 and one 5 to 9 overlap). `de` and `ate` name the range's
-- columns; `nome` is the range's name in the message.
create function tarifario.exige_faixa_livre(tabela regclass, dados jsonb, de text, ate text, nome text)
returns void
language plpgsql as $$
declare
  inicio integer := (dados ->> de)::integer;
  fim integer := (dados ->> ate)::integer;
  outro_inicio integer;
  outro_fim integer;
begin
  if inicio is null or fim is null then
    raise exception 'Informe o início e o fim da faixa de %.', nome;
  end if;
  if inicio > fim then
    raise exception 'O início da faixa de % (%) não pode ser maior que o fim (%).', nome, inicio, fim;
  end if;
  execute format('select t.%1$I, t.%2$I from %3$s t where t.sig_grupocliente = upper(btrim($1 ->> %4$L)) '
                 'and t.seq_generalidade = ($1 ->> %5$L)::integer and t.vigencia = ($1 ->> %6$L)::date '
                 'and t.sig_veiculo_classificacao = upper(btrim($1 ->> %7$L)) '
                 'and t.id_seq is distinct from ($1 ->> %8$L)::integer '
                 'and t.%1$I <= $3 and t.%2$I >= $2 order by t.%1$I limit 1',
                 de, ate, tabela, 'sig_grupocliente', 'seq_generalidade', 'vigencia', 'sig_veiculo_classificacao',
                 'id_seq')
    into outro_inicio, outro_fim using dados, inicio, fim;
  if outro_inicio is not null then
    raise exception 'A faixa de % de % a % sobrepõe a faixa de % a % desta classificação de veículo.',
      nome, inicio, fim, outro_inicio, outro_fim;
  end if;
end;
$$;

-- STORED_IE_GENERALIDADE_CLIENTE_CLASSIFICACAO: "I" adds a payer classification to the
-- validity, "E" removes it; answers the classification.
create function dbo.stored_ie_generalidade_cliente_classificacao(
  tipo varchar(1), sig_grupocliente varchar(3), seq_generalidade integer, vigencia date,
  id_cliente_classificacao_cnpj integer, inout ret_id_cliente_classificacao_cnpj integer default null)
language plpgsql as $$
begin
  if tipo is null or tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if id_cliente_classificacao_cnpj is null then
    raise exception 'Informe a Classificação de Cliente (Taxa Extra).';
  end if;
  if tipo = 'I' then
    if not exists (select 1 from dbo.cliente_classificacao_cnpj p
                    where p.id_cliente_classificacao_cnpj = stored_ie_generalidade_cliente_classificacao.id_cliente_classificacao_cnpj) then
      raise exception 'Classificação de Cliente (Taxa Extra) % não cadastrada.', id_cliente_classificacao_cnpj;
    end if;
    if exists (select 1 from dbo.generalidade_cliente_classificacao g
                where g.sig_grupocliente = upper(btrim(stored_ie_generalidade_cliente_classificacao.sig_grupocliente))
                  and g.seq_generalidade = stored_ie_generalidade_cliente_classificacao.seq_generalidade
                  and g.vigencia = stored_ie_generalidade_cliente_classificacao.vigencia
                  and g.id_cliente_classificacao_cnpj = stored_ie_generalidade_cliente_classificacao.id_cliente_classificacao_cnpj) then
      raise exception 'Classificação de Cliente (Taxa Extra) % já cadastrada nesta vigência.', id_cliente_classificacao_cnpj;
    end if;
  end if;
  perform tarifario.grava_lista_vigencia(
    'dbo.generalidade_cliente_classificacao', tipo,
    jsonb_build_object('sig_grupocliente', sig_grupocliente, 'seq_generalidade', seq_generalidade,
                       'vigencia', vigencia, 'id_cliente_classificacao_cnpj', id_cliente_classificacao_cnpj),
    array['sig_grupocliente', 'seq_generalidade', 'vigencia', 'id_cliente_classificacao_cnpj'],
    'Classificação de Cliente da Generalidade');
  ret_id_cliente_classificacao_cnpj := id_cliente_classificacao_cnpj;
end;
$$;

-- STORED_IAE_GENERALIDADEITEM_VEICULO_CLASSIFICACAO: the extra fee of one vehicle class of the
-- validity (a class once per validity); a row is found by `id_seq` within its validity.
create function dbo.stored_iae_generalidadeitem_veiculo_classificacao(
  tipo varchar(1), id_seq integer, sig_grupocliente varchar(3), seq_generalidade integer, vigencia date,
  sig_veiculo_classificacao varchar(5), vl_taxa_extra numeric(19,4), vl_kmrodado numeric(19,4),
  tp_taxar_por_minuto boolean,
  inout ret_sig_grupocliente varchar(3) default null, inout ret_seq_generalidade integer default null)
language plpgsql as $$
declare
  gravada jsonb;
begin
  if tipo in ('I', 'A') and exists (
       select 1 from dbo.generalidadeitem_veiculo_classificacao v
        where v.sig_grupocliente = upper(btrim(stored_iae_generalidadeitem_veiculo_classificacao.sig_grupocliente))
          and v.seq_generalidade = stored_iae_generalidadeitem_veiculo_classificacao.seq_generalidade
          and v.vigencia = stored_iae_generalidadeitem_veiculo_classificacao.vigencia
          and v.sig_veiculo_classificacao = upper(btrim(stored_iae_generalidadeitem_veiculo_classificacao.sig_veiculo_classificacao))
          and v.id_seq is distinct from stored_iae_generalidadeitem_veiculo_classificacao.id_seq) then
    raise exception 'Classificação de Veículo % já cadastrada nesta vigência.', upper(btrim(sig_veiculo_classificacao));
  end if;
  gravada := tarifario.grava_lista_vigencia(
    'dbo.generalidadeitem_veiculo_classificacao', tipo,
    jsonb_build_object('id_seq', id_seq, 'sig_grupocliente', sig_grupocliente, 'seq_generalidade', seq_generalidade,
                       'vigencia', vigencia, 'sig_veiculo_classificacao', sig_veiculo_classificacao,
                       'vl_taxa_extra', vl_taxa_extra, 'vl_kmrodado', vl_kmrodado,
                       'tp_taxar_por_minuto', tp_taxar_por_minuto),
    array['id_seq', 'sig_grupocliente', 'seq_generalidade', 'vigencia'], 'Classificação de Veículo da Generalidade');
  ret_sig_grupocliente := gravada ->> 'sig_grupocliente';
  ret_seq_generalidade := seq_generalidade;
end;
$$;

-- STORED_IAE_GENERALIDADEITEM_VEICULO_CLASSIFICACAO_CARREGAMENTO: the extra fee of a vehicle
-- class for a range of the number of loadings; ranges of a class do not overlap.
create function dbo.stored_iae_generalidadeitem_veiculo_classificacao_carregamento(
  tipo varchar(1), id_seq integer, sig_grupocliente varchar(3), seq_generalidade integer, vigencia date,
  sig_veiculo_classificacao varchar(5), nr_carregamento_ini integer, nr_carregamento_fim integer,
  vl_taxa_extra numeric(19,4), vl_kmrodado numeric(19,4),
  inout ret_sig_grupocliente varchar(3) default null, inout ret_seq_generalidade integer default null)
language plpgsql as $$
declare
  dados jsonb := jsonb_build_object(
    'id_seq', id_seq, 'sig_grupocliente', sig_grupocliente, 'seq_generalidade', seq_generalidade,
    'vigencia', vigencia, 'sig_veiculo_classificacao', sig_veiculo_classificacao,
    'nr_carregamento_ini', nr_carregamento_ini, 'nr_carregamento_fim', nr_carregamento_fim,
    'vl_taxa_extra', vl_taxa_extra, 'vl_kmrodado', vl_kmrodado);
  tabela regclass := 'dbo.generalidadeitem_veiculo_classificacao_carregamento';
begin
  if tipo in ('I', 'A') then
    perform tarifario.exige_faixa_livre(tabela, dados, 'nr_carregamento_ini', 'nr_carregamento_fim', 'viagens');
  end if;
  dados := tarifario.grava_lista_vigencia(tabela, tipo, dados,
                                          array['id_seq', 'sig_grupocliente', 'seq_generalidade', 'vigencia'],
                                          'Carregamento da Generalidade');
  ret_sig_grupocliente := dados ->> 'sig_grupocliente';
  ret_seq_generalidade := seq_generalidade;
end;
$$;

-- STORED_IAE_GENERALIDADEITEM_VEICULO_CLASSIFICACAO_KM: the extra fee of a vehicle class for a
-- range of kilometres, fixed ("S") or per kilometre ("N", the default); ranges of a class do not
-- overlap. `ret_msg` says what was done.
create function dbo.stored_iae_generalidadeitem_veiculo_classificacao_km(
  tipo varchar(1), id_seq integer, sig_grupocliente varchar(3), seq_generalidade integer, vigencia date,
  sig_veiculo_classificacao varchar(5), km_de integer, km_ate integer, vl_taxa_extra numeric(19,4),
  vl_fixo varchar(1),
  inout ret_sig_grupocliente varchar(3) default null, inout ret_seq_generalidade integer default null,
  inout ret_msg varchar(255) default null)
language plpgsql as $$
declare
  dados jsonb := jsonb_build_object(
    'id_seq', id_seq, 'sig_grupocliente', sig_grupocliente, 'seq_generalidade', seq_generalidade,
    'vigencia', vigencia, 'sig_veiculo_classificacao', sig_veiculo_classificacao, 'km_de', km_de,
    'km_ate', km_ate, 'vl_taxa_extra', vl_taxa_extra, 'vl_fixo', nullif(upper(btrim(vl_fixo)), ''));
  tabela regclass := 'dbo.generalidadeitem_veiculo_classificacao_km';
begin
  if tipo in ('I', 'A') and coalesce(dados ->> 'vl_fixo', 'N') not in ('S', 'N') then
    raise exception 'Valor Fixo deve ser Sim ou Não.';
  end if;
  if tipo in ('I', 'A') then
    perform tarifario.exige_faixa_livre(tabela, dados, 'km_de', 'km_ate', 'KM');
  end if;
  dados := tarifario.grava_lista_vigencia(tabela, tipo, dados,
                                          array['id_seq', 'sig_grupocliente', 'seq_generalidade', 'vigencia'],
                                          'Faixa de KM da Generalidade');
  ret_sig_grupocliente := dados ->> 'sig_grupocliente';
  ret_seq_generalidade := seq_generalidade;
  ret_msg := case tipo when 'I' then 'Faixa de KM incluída.' when 'A' then 'Faixa de KM alterada.'
                       else 'Faixa de KM excluída.' end;
end;
$$;

-- STORED_IAE_GENERALIDADEITEM_TXENTREGA: one weight limit of the validity's delivery fee ("I"
-- adds, "A" changes the values of a limit, "E" removes it).
create function dbo.stored_iae_generalidadeitem_txentrega(
  tipo varchar(1), sig_grupocliente varchar(3), seq_generalidade integer, vigencia date,
  limite_kg numeric(19,4), valor numeric(19,4), excedente numeric(19,4),
  inout ret_sig_grupocliente varchar(3) default null, inout ret_seq_generalidade integer default null)
language plpgsql as $$
declare
  gravada jsonb;
begin
  if limite_kg is null then
    raise exception 'Informe o Limite.';
  end if;
  if tipo = 'I' and exists (select 1 from dbo.generalidadeitem_txentrega t
                             where t.sig_grupocliente = upper(btrim(stored_iae_generalidadeitem_txentrega.sig_grupocliente))
                               and t.seq_generalidade = stored_iae_generalidadeitem_txentrega.seq_generalidade
                               and t.vigencia = stored_iae_generalidadeitem_txentrega.vigencia
                               and t.limite_kg = stored_iae_generalidadeitem_txentrega.limite_kg) then
    raise exception 'Limite de % kg já cadastrado nesta vigência.', trim_scale(limite_kg);
  end if;
  gravada := tarifario.grava_lista_vigencia(
    'dbo.generalidadeitem_txentrega', tipo,
    jsonb_build_object('sig_grupocliente', sig_grupocliente, 'seq_generalidade', seq_generalidade,
                       'vigencia', vigencia, 'limite_kg', limite_kg, 'valor', valor, 'excedente', excedente),
    array['sig_grupocliente', 'seq_generalidade', 'vigencia', 'limite_kg'], 'Taxa de Entrega');
  ret_sig_grupocliente := gravada ->> 'sig_grupocliente';
  ret_seq_generalidade := seq_generalidade;
end;
$$;
