-- What the occurrence screen reads of a document when a record is started against it: the item's
-- columns (parties, values, dates) as the record will keep them and the summary lines of the
-- document, in one call.

-- Formats a value as the summary shows it, with the decimal comma ("0,00").
create function dbo.ocorrencia_formata_valor(valor numeric)
returns varchar
language sql immutable as $$
  select replace(to_char(coalesce(valor, 0), 'FM999999999990.00'), '.', ',')
$$;

-- Formats a weight, a count or an amount as the summary shows it: without trailing zeros, with
-- the decimal comma ("12", "12,5"), empty when there is none.
create function dbo.ocorrencia_formata_numero(valor numeric)
returns varchar
language sql immutable as $$
  select coalesce(replace(trim_scale(valor)::varchar, '.', ','), '')
$$;

-- The item and the summary of document `numero` of kind `tipo_doc` ("E" ND or "C" pick-up of the
-- company group `cod_grupoempresa`, "A" AWB of the carrier `sigla`). ret_msg says why nothing
-- was found ("N.D. não localizada." ...); ret_aviso is a warning that does not stop the record
-- (an AWB that already arrived).
create function dbo.ocorrencia_carrega_documento(tipo_doc varchar(1), cod_grupoempresa integer, sigla varchar(3),
                                                 numero varchar(20), out item jsonb, out resumo text,
                                                 out ret_msg varchar(255), out ret_aviso varchar(255))
language plpgsql stable as $$
declare
  nd dbo.nota_despacho;
  col dbo.coleta;
  aw dbo.awb;
  nfs text;
  nf_total numeric;
  linhas text[] := '{}';
  fatura record;
  cidade record;
  nds text;
  sigla_doc varchar;
  num varchar := btrim(numero);
begin
  ret_msg := '';
  ret_aviso := '';
  if tipo_doc in ('E', 'C') and num !~ '^[0-9]{1,9}$' then
    ret_msg := 'Informe o número do documento!';
    return;
  end if;
  if tipo_doc = 'E' then
    select * into nd from dbo.nota_despacho n
     where n.cod_grupoempresa = ocorrencia_carrega_documento.cod_grupoempresa and n.numero_nd = num::integer;
    if not found then
      ret_msg := case when exists (select 1 from dbo.historico_carga h where h.tipo = 'E'
                                     and h.cod_grupoempresa = ocorrencia_carrega_documento.cod_grupoempresa
                                     and h.numero = num::integer)
                      then 'ATENÇÃO. N.D. EXCLUÍDA DO CADASTRO !' else 'N.D. não localizada.' end;
      return;
    end if;
    select l.texto, l.valor into nfs, nf_total from dbo.ocorrencia_lista_nfs(nd.cod_grupoempresa, nd.numero_nd) l;
    sigla_doc := (select g.sigla from dbo.grupoempresa g where g.codigo = nd.cod_grupoempresa);
    item := jsonb_build_object(
      'dt_emissao', nd.data_emissao, 'ufrem', nd.rem_estado, 'ufdest', nd.dest_estado,
      'destinatario', left(nd.dest_nome, 40), 'cnpj_dest', nd.dest_cod_cnpj_cpf, 'dest_fone', nd.dest_fone,
      'dest_endereco', nd.dest_endereco, 'dest_bairro', nd.dest_bairro, 'dest_cidade', nd.dest_cidade,
      'dest_cep', nd.dest_cep, 'cod_grupoempresa_doc', nd.cod_grupoempresa, 'num_doc', nd.numero_nd::varchar,
      'tipo_doc', 'E', 'rem_dest', left(nd.rem_nome, 40), 'cnpj_rem_dest', nd.rem_cod_cnpj_cpf,
      'rem_dest_fone', nd.rem_fone, 'endereco', nd.rem_endereco, 'bairro', nd.rem_bairro, 'cidade', nd.rem_cidade,
      'cep', nd.rem_cep, 'sigla_origem', nd.rem_siglaaerea, 'sigla_destino', nd.dest_siglaaerea,
      'vl_declarado', nd.valor_tot_nota_fiscal, 'conteudo', nd.conteudo,
      'nome_recebedor', left(nullif(btrim(nd.ext_recebedor), ''), 30),
      'dt_realizada', case when coalesce(btrim(nd.ext_recebedor), '') <> '' then nd.ext_data_entrega_realizada end);
    linhas := linhas || ('Origem/Destino ' || coalesce(nd.rem_siglaaerea, '') || '/' || coalesce(nd.dest_siglaaerea, ''));
    if nfs <> '' then
      linhas := linhas || ('N.F.(s): ' || nfs);
    end if;
    linhas := linhas || format('Peso (Kg): %s / %s Qtde Vol(s): %s', dbo.ocorrencia_formata_numero(nd.quant_tot_pesoreal),
                               dbo.ocorrencia_formata_numero(nd.quant_tot_pesotaxado),
                               dbo.ocorrencia_formata_numero(nd.quant_tot_volume));
    linhas := linhas || format('Vl.NF (R$): %s Frete (R$): %s', dbo.ocorrencia_formata_valor(nf_total),
                               dbo.ocorrencia_formata_numero(nd.valor_tot_frete_nd));
    if nd.ext_cod_fatura is not null then
      select f.data_emissao, f.cod_cnpj_cpf into fatura from dbo.fatura f
       where f.cod_grupoempresa = coalesce(nd.cod_grupoempresa_fat, nd.cod_grupoempresa)
         and f.numero_fat = nd.ext_cod_fatura;
      if found then
        linhas := linhas || ('Fatura nº ' || nd.ext_cod_fatura
                             || case fatura.cod_cnpj_cpf when nd.rem_cod_cnpj_cpf then ' R ' when nd.dest_cod_cnpj_cpf then ' D ' else ' T ' end
                             || coalesce(to_char(fatura.data_emissao, 'DD/MM/YYYY'), ''));
      end if;
    end if;
    linhas := linhas || ('Dt.Prev.Ent.: ' || coalesce(to_char(nd.data_prevista_entrega, 'DD/MM/YYYY HH24:MI'), ''));
    linhas := linhas || ''::text;
    if coalesce(btrim(nd.ext_recebedor), '') <> '' then
      linhas := linhas || ('Remessa entregue em ' || coalesce(to_char(nd.ext_data_entrega_realizada, 'DD/MM/YYYY HH24:MI'), ''));
      linhas := linhas || ('Recebedor : ' || nd.ext_recebedor);
    end if;
    linhas := linhas || ('Solicitante : ' || dbo.getsolicitante('E', sigla_doc, nd.numero_nd::varchar));
    if coalesce(btrim(nd.obs_destinario), '') <> '' or coalesce(btrim(nd.observacao), '') <> '' then
      linhas := linhas || ('Obs: ' || coalesce(nd.obs_destinario, '') || ' ' || coalesce(nd.observacao, ''));
    end if;
  elsif tipo_doc = 'C' then
    select * into col from dbo.coleta c
     where c.cod_grupoempresa = ocorrencia_carrega_documento.cod_grupoempresa and c.numero_coleta = num::integer;
    if not found then
      ret_msg := 'Ordem de Coleta não localizada.';
      return;
    end if;
    item := jsonb_build_object(
      'destinatario', left(col.nome_destinatario, 40), 'cnpj_dest', col.cod_cnpj_cpf_destinatario,
      'dest_cep', col.dest_cep, 'ufrem', col.estado, 'cod_grupoempresa_doc', col.cod_grupoempresa,
      'num_doc', col.numero_coleta::varchar, 'tipo_doc', 'C',
      'rem_dest', left((select cl.nome from dbo.cliente cl where cl.codigo_cnpj_cpf = col.cod_cnpj_cpf_remetente), 40),
      'cnpj_rem_dest', col.cod_cnpj_cpf_remetente, 'endereco', col.endereco, 'bairro', col.bairro,
      'cidade', col.cidade, 'cep', col.cep, 'dt_emissao', col.data_hora_emissao, 'vl_declarado', col.valor,
      'sigla_destino', col.sig_dest_aerea, 'conteudo', col.conteudo);
    linhas := linhas || ('Origem/Destino ' || coalesce((select g.sigla from dbo.grupoempresa g where g.codigo = col.cod_grupoempresa), '')
                         || '/' || coalesce(col.sig_dest_aerea, ''));
    linhas := linhas || ('Peso (Kg): ' || dbo.ocorrencia_formata_numero(col.peso_total));
    linhas := linhas || ('Qtde Vol(s): ' || dbo.ocorrencia_formata_numero(col.volume_total));
    linhas := linhas || ('Dt.Col.: ' || coalesce(to_char(col.data_hora_para_coleta, 'DD/MM/YYYY HH24:MI'), ''));
    linhas := linhas || ''::text;
    if coalesce(btrim(col.contato), '') <> '' then
      linhas := linhas || ('Contato : ' || col.contato);
    end if;
    linhas := linhas || ('Solicitante : ' || dbo.getsolicitante('C', (select g.sigla from dbo.grupoempresa g
                                                                      where g.codigo = col.cod_grupoempresa),
                                                               col.numero_coleta::varchar));
    if coalesce(btrim(col.observacao), '') <> '' then
      linhas := linhas || ('Obs: ' || col.observacao);
    end if;
  elsif tipo_doc = 'A' then
    select * into aw from dbo.awb a where a.awb = num and a.sig_transportadora = upper(btrim(sigla));
    if not found then
      ret_msg := 'AWB não localizada.';
      return;
    end if;
    select c.descricao, c.sig_estado into cidade from dbo.cidade c where c.codigo = aw.cod_cidade;
    select string_agg(n.numero_nd::text, '/' order by n.numero_nd) into nds
      from dbo.awb_nds n where n.sig_awb = aw.awb and n.sig_transportadora = aw.sig_transportadora;
    item := jsonb_build_object(
      'dt_emissao', aw.data_awb, 'dest_cidade', cidade.descricao, 'ufdest', cidade.sig_estado,
      'dest_bairro', aw.bairro, 'dest_cep', aw.cep, 'destinatario', left(aw.nome_cliente, 40),
      'cnpj_dest', aw.codigo_cnpj_cpf, 'dest_fone', aw.fone, 'dest_endereco', aw.endereco,
      'cod_grupoempresa_doc', 1, 'num_doc', aw.awb, 'tipo_doc', 'A', 'rem_dest', 'KORVELTA CARGAS AEREAS',
      'cidade', aw.sig_origem, 'sigla_origem', aw.sig_origem, 'sigla_destino', aw.sig_destino,
      'vl_declarado', aw.total_awb, 'doc_inf', aw.sig_transportadora || aw.awb, 'conteudo', aw.conteudo);
    linhas := linhas || ('Origem/Destino ' || coalesce(aw.sig_origem, '') || '/' || coalesce(aw.sig_destino, ''));
    if nds is not null then
      linhas := linhas || ('N.D.(s): ' || nds);
    end if;
    linhas := linhas || format('Peso (Kg): %s / %s Qtde Vol(s): %s', dbo.ocorrencia_formata_valor(aw.peso_real),
                               dbo.ocorrencia_formata_numero(aw.peso_taxado), dbo.ocorrencia_formata_numero(aw.qtdevolumes));
    linhas := linhas || ('Dt.Prev.Ent.: ' || coalesce(to_char(aw.data_previsao_chegada, 'DD/MM/YYYY HH24:MI'), ''));
    linhas := linhas || ''::text;
    if aw.data_chegada is not null then
      linhas := linhas || ('Data de Chegada: ' || to_char(aw.data_chegada, 'DD/MM/YYYY HH24:MI'));
      ret_aviso := 'Atenção !!!' || chr(13) || 'AWB consta com data de chegada.';
    end if;
    if coalesce(btrim(aw.observacao), '') <> '' then
      linhas := linhas || ('Obs: ' || aw.observacao);
    end if;
  else
    ret_msg := 'Tipo de documento inválido.';
    return;
  end if;
  resumo := array_to_string(linhas, chr(10));
end $$;

-- The active codes of occurrence type `tp_pareto` that may be given to the document: the
-- type's codes less those the document's parties, its content or the user's restrictions refuse.
create function dbo.getocorrenciasext(session varchar, tp_pareto integer, tpdoc varchar(1), nrdoc varchar(20),
                                      grupoempresa varchar(3))
returns table (codigo varchar, texto varchar, providencia varchar)
language sql stable as $$
  select c.codigo, c.texto, p.texto
    from dbo.codocorrencia c
    join dbo.codocorrencia_tipo t on t.cod_ocorrencia = c.codigo and t.id_tp_ocorr = getocorrenciasext.tp_pareto
    left join dbo.codprovidencia p on p.codigo = c.codigo
   where c.inativo = 0
     and dbo.stored_consiste_pareto(tpdoc,
           (select g.codigo from dbo.grupoempresa g where g.sigla = upper(btrim(grupoempresa))),
           upper(btrim(grupoempresa)), nrdoc, c.codigo) = ''
   order by c.texto
$$;

-- Whether records of code `ocor` must supply required data before they are saved.
create function dbo.getexigedadosrequeridos(ocor varchar(2))
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.codocorrencia_dados_requeridos d where d.cod_ocorrencia = btrim(ocor))
$$;

-- The data code `cod_ocorrencia` requires of record (group, number), with what was typed for it:
-- the record's saved values, or what this session typed since the code was chosen.
create function dbo.getromaneiodadosrequeridos(cod_grupoempresa integer, numero_seq integer, cod_ocorrencia varchar(2),
                                               tp_aplica_emissao_ro boolean, tp_aplica_solucao_ro boolean)
returns table (cod_grupoempresa integer, numero_seq integer, id_dados_requeridos integer, cod_ocorrencia varchar,
               ds_dados_requeridos varchar, cm_dados_requeridos varchar, tp_aplica_emissao_ro boolean,
               tp_aplica_solucao_ro boolean)
language sql stable as $$
  select getromaneiodadosrequeridos.cod_grupoempresa, getromaneiodadosrequeridos.numero_seq, d.id_dados_requeridos,
         c.cod_ocorrencia, d.ds_dados_requeridos, r.cm_dados_requeridos, d.tp_aplica_emissao_ro, d.tp_aplica_solucao_ro
    from dbo.codocorrencia_dados_requeridos c
    join dbo.ocorrencia_dados_requeridos d on d.id_dados_requeridos = c.id_dados_requeridos
    left join dbo.romaneio_dados_requeridos r
      on r.cod_grupoempresa = getromaneiodadosrequeridos.cod_grupoempresa
     and r.numero_seq = getromaneiodadosrequeridos.numero_seq and r.id_dados_requeridos = d.id_dados_requeridos
   where c.cod_ocorrencia = btrim(getromaneiodadosrequeridos.cod_ocorrencia)
     and ((getromaneiodadosrequeridos.tp_aplica_emissao_ro and d.tp_aplica_emissao_ro)
          or (getromaneiodadosrequeridos.tp_aplica_solucao_ro and d.tp_aplica_solucao_ro))
   order by c.sequencia
$$;
