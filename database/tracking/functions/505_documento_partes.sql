-- What the occurrence record reads of its document beside the document itself: who asked for
-- the cargo, the NFs of a note (with those of the note it was issued from), the payer, the
-- payer's own occurrence codes, and the airports of a note's records kept in step with the note.

-- The person who asked for the cargo of a document: the requester of a pick-up ("C"), or of the
-- pick-up that collected a note ("E"); empty when nobody is known.
create function dbo.getsolicitante(tp varchar(1), sig varchar(3), nr varchar(20))
returns varchar
language plpgsql stable as $$
declare
  grupo integer;
  num integer;
  quem varchar;
begin
  if tp not in ('E', 'C') or coalesce(btrim(nr), '') !~ '^[0-9]{1,9}$' then
    return '';
  end if;
  grupo := (select g.codigo from dbo.grupoempresa g where g.sigla = upper(btrim(sig)));
  num := btrim(nr)::integer;
  if tp = 'E' then
    select n.cod_grupoempresa_coleta, n.cod_coleta into grupo, num
      from dbo.nota_despacho n where n.cod_grupoempresa = grupo and n.numero_nd = num;
  end if;
  select c.solicitante into quem from dbo.coleta c where c.cod_grupoempresa = grupo and c.numero_coleta = num;
  return coalesce(btrim(quem), '');
end $$;

-- A note's document as the occurrence lists show it: the group's code and the number in at least
-- six digits ("SAO009812"); a longer, prefixed number is kept whole.
create function dbo.ocorrencia_documento_nd(sigla varchar, numero_nd bigint) returns varchar
language sql immutable as $$
  select (sigla || lpad(numero_nd::text, greatest(6, length(numero_nd::text)), '0'))::varchar
$$;

-- The NFs of note (grupo, nd), then (tp_nd_orig true) those of the note it was issued from.
create function dbo.getnfsrobynd(grupo integer, nd integer)
returns table (numero_notafiscal varchar, data_notafiscal date, doc varchar, rem_nome varchar, numero_nd integer,
               sigla_grupoempresa varchar, cod_grupoempresa integer, valor_notafiscal numeric(19,4),
               data_emissao timestamp, tp_nd_orig boolean)
language sql stable as $$
  with notas as (
    select n.cod_grupoempresa, n.numero_nd, false as tp_nd_orig
      from dbo.nota_despacho n where n.cod_grupoempresa = getnfsrobynd.grupo and n.numero_nd = getnfsrobynd.nd
    union all
    select o.cod_grupoempresa, o.numero_nd, true
      from dbo.nota_despacho n
      join dbo.nota_despacho o on o.cod_grupoempresa = n.num_grupo_origem and o.numero_nd = n.num_nd_origem
     where n.cod_grupoempresa = getnfsrobynd.grupo and n.numero_nd = getnfsrobynd.nd)
  select f.numero_notafiscal, f.data_notafiscal, dbo.ocorrencia_documento_nd(g.sigla, f.numero_nd), n.rem_nome,
         f.numero_nd, g.sigla, f.cod_grupoempresa, f.valor_notafiscal, n.data_emissao, s.tp_nd_orig
    from notas s
    join dbo.nota_despacho_notafiscal f on f.cod_grupoempresa = s.cod_grupoempresa and f.numero_nd = s.numero_nd
    join dbo.nota_despacho n on n.cod_grupoempresa = f.cod_grupoempresa and n.numero_nd = f.numero_nd
    join dbo.grupoempresa g on g.codigo = f.cod_grupoempresa
   order by s.tp_nd_orig, f.sequencia_notafiscal
$$;

-- The NF line of a note's summary: its NF numbers joined by "/", the NFs of the note it was
-- issued from after " [ND Orig.: group-number] ", and the value of the note's own NFs.
create function dbo.ocorrencia_lista_nfs(grupo integer, nd integer, out texto varchar, out valor numeric(19,4))
language plpgsql stable as $$
declare
  f record;
  separador varchar := '';
  origem_vista boolean := false;
begin
  texto := '';
  valor := 0;
  for f in select * from dbo.getnfsrobynd(grupo, nd) loop
    if f.tp_nd_orig and not origem_vista then
      origem_vista := true;
      texto := texto || ' [ND Orig.: ' || f.cod_grupoempresa || '-' || f.numero_nd || '] ';
      separador := '';
    end if;
    if not f.tp_nd_orig then
      valor := valor + coalesce(f.valor_notafiscal, 0);
    end if;
    if coalesce(btrim(f.numero_notafiscal), '') <> '' then
      texto := texto || separador || btrim(f.numero_notafiscal);
      separador := '/';
    end if;
  end loop;
end $$;
-- The payer of a document: a note's by its freight terms, a pick-up's by its payer letter (any
-- other letter: the first of third party, sender, recipient); an AWB has none. The name is the
-- client's; both empty when unknown.
create function dbo.ocorrencia_pagador_documento(tipo_doc varchar(1), cod_grupoempresa integer, numero varchar(20),
                                                 out cnpj varchar(14), out nome varchar(100))
language plpgsql stable as $$
declare
  num varchar := btrim(numero);
begin
  cnpj := '';
  nome := '';
  if num !~ '^[0-9]{1,9}$' then
    return;
  end if;
  if tipo_doc = 'E' then
    cnpj := dbo.getpagador(cod_grupoempresa, num::integer, 'C');
  elsif tipo_doc = 'C' then
    select case c.pagador when 'C' then c.cod_cnpj_cpf_remetente when 'F' then c.cod_cnpj_cpf_destinatario
                          when 'T' then c.cod_cnpj_cpf_terceiro
                          else coalesce(c.cod_cnpj_cpf_terceiro, c.cod_cnpj_cpf_remetente, c.cod_cnpj_cpf_destinatario) end
      into cnpj
      from dbo.coleta c where c.cod_grupoempresa = ocorrencia_pagador_documento.cod_grupoempresa and c.numero_coleta = num::integer;
  end if;
  cnpj := coalesce(cnpj, '');
  nome := coalesce((select cl.nome from dbo.cliente cl where cl.codigo_cnpj_cpf = cnpj), '');
end $$;

-- The client's own codes for occurrence code `codocorr`: `cb` is what the picker lists.
create function dbo.stored_pesquisa_ocoren_clie(cnpjclie varchar(14), codocorr integer)
returns table (cb varchar, codigo integer, descricao varchar, modelo varchar)
language sql stable as $$
  select (o.cod_ocorrencia_cliente || ' - ' || o.descricao)::varchar, o.codigo, o.descricao, o.modelo
    from dbo.ocorrencia_cliente o
   where o.cod_cnpj_cpf = btrim(cnpjclie) and o.cod_ocorrencia = codocorr::varchar
   order by o.cod_ocorrencia_cliente, o.codigo
$$;

-- Keeps the origin and destination airports of a note's occurrence records in step with the
-- note (its airports change when it is re-routed); rows already right are not written.
create function dbo.stored_atualiza_origem_destino_ocorrencia(numero_nd integer, cod_grupoempresa integer)
returns void
language sql as $$
  update dbo.romaneioitem i
     set sigla_origem = n.rem_siglaaerea, sigla_destino = n.dest_siglaaerea
    from dbo.nota_despacho n, dbo.romaneio r
   where n.cod_grupoempresa = stored_atualiza_origem_destino_ocorrencia.cod_grupoempresa
     and n.numero_nd = stored_atualiza_origem_destino_ocorrencia.numero_nd
     and i.tipo_doc = 'E' and i.cod_grupoempresa_doc = n.cod_grupoempresa and i.num_doc = n.numero_nd::varchar
     and r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq and r.tp_rol = 'O'
     and (i.sigla_origem is distinct from n.rem_siglaaerea or i.sigla_destino is distinct from n.dest_siglaaerea)
$$;

-- The item of record (grupo, numero) as the screen opens it, with its solution word, its money
-- and weights as text, the document's sigla, the content's description and the client's code
-- chosen; a note's record first
-- takes the note's current airports.
create function dbo.ocorrencia_abre_item(grupo integer, numero integer)
returns jsonb
language plpgsql as $$
declare
  linha dbo.romaneioitem;
begin
  select * into linha from dbo.romaneioitem i
   where i.cod_grp_emp_origem = grupo and i.numero_seq = numero order by i.num_item limit 1;
  if not found then
    return null;
  end if;
  if linha.tipo_doc = 'E' and btrim(linha.num_doc) ~ '^[0-9]{1,9}$' then
    perform dbo.stored_atualiza_origem_destino_ocorrencia(btrim(linha.num_doc)::integer, linha.cod_grupoempresa_doc);
    select * into linha from dbo.romaneioitem i
     where i.cod_grp_emp_origem = grupo and i.numero_seq = numero and i.num_item = linha.num_item;
  end if;
  return to_jsonb(linha) || jsonb_build_object(
    'status_romaneio', dbo.ocorrencia_status_romaneio(linha.sac),
    'vl_frete', linha.vl_frete::text, 'vl_declarado', linha.vl_declarado::text, 'peso', linha.peso::text,
    'cubagem', linha.cubagem::text,
    'sigla_grupo_doc', (select g.sigla from dbo.grupoempresa g where g.codigo = linha.cod_grupoempresa_doc),
    'conteudo', (select t.ds_conteudo from dbo.conteudo t where t.id_conteudo = linha.id_conteudo),
    'ocoren_clie', (select o.modelo || ': ' || o.descricao from dbo.ocorrencia_cliente o where o.codigo = linha.id_ocoren_clie));
end $$;
