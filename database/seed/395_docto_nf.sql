-- The NF document type, under which the NFs of an imported pick-up order are listed.
insert into dbo.docto_diversos (sigla_docto, desc_docto, retornavel) values ('NF', 'NOTA FISCAL', false);
